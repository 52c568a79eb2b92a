// The draft on the real main window: what the boxes say at start and at
// close, and which of the window's doings keep or remove it. How the draft
// is saved and restored is draft_keeper_test.cpp's.
#include "app_test.h"

#include "app/draft_keeper.h"
#include "draft_test_support.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_system.h"

#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;
using test::MessageBoxWatcher;
using test::TypeInto;
using test::Unicode;
using testing::ReadBytes;
using testing::WriteBytes;

using test::DraftExists;
using test::DraftHolds;
using test::kDraft;

bool DraftGone() {
    return QTest::qWaitFor([] { return !DraftExists(); }, 20'000);
}

class DraftTest : public test::SendTest {};

// The close saves at once, without waiting for the quiet after typing, and
// the next start puts every character back.
TEST_F(DraftTest, ClosingSavesAtOnceAndTheNextStartRestoresEveryCharacter) {
    TypeInto(Recipients(), QStringLiteral("Anna"));
    TypeInto(Subject(), Unicode("Übermorgen"));
    test::PasteInto(Message(), Unicode("Zeile 1\n\tZeile 2 € \xF0\x9F\x98\x80\n"));
    CloseAndStartAgain();
    EXPECT_EQ(Recipients()->text(), "Anna");
    EXPECT_EQ(Subject()->text(), Unicode("Übermorgen"));
    EXPECT_EQ(Message()->toPlainText(), Unicode("Zeile 1\n\tZeile 2 € \xF0\x9F\x98\x80\n"));
    EXPECT_TRUE(SendButton()->isEnabled());
}

// "Verwerfen" removes the draft, and the emptied fields, an edit too, do not
// bring it back: not after the quiet time, not at the close.
TEST_F(DraftTest, ResetRemovesTheDraftForGood) {
    TypeInto(Message(), QStringLiteral("Entwurf"));
    ASSERT_TRUE(DraftHolds("\r\n\r\nEntwurf"));
    {
        MessageBoxWatcher boxes(QStringLiteral("Verwerfen"));
        test::Click(ResetButton());
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    EXPECT_TRUE(DraftGone());
    QTest::qWait(kDraftDelayMs + 500);
    EXPECT_FALSE(DraftExists());
    CloseAndStartAgain();
    EXPECT_FALSE(DraftExists());
    EXPECT_FALSE(window->composeHasText());
}

// A send that reached every recipient needs no draft, also not when the
// window closes with the sent text still in it; one that did not reach
// everyone keeps in it only the recipients worth sending again. Either is on
// the disk by the time the box shows, with no wait after it.
TEST_F(DraftTest, OnlyASendThatReachedEveryoneRemovesTheDraft) {
    const struct {
        const char* name;
        const char* secondReply;
        bool draftKept;
    } cases[] = {
        {"EveryoneReached", "Nachricht erfolgreich versendet", false},
        {"BertRefused", "Empf\xE4nger unbekannt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int request) {
            return ScriptedReply{
                {ContentLengthReply(request == 0 ? "Nachricht erfolgreich versendet" : c.secondReply)}};
        });
        SendTo(server.Port());
        window->clearCompose();
        Compose(QStringLiteral("Anna;Bert"), QStringLiteral("Treffen"),
                QStringLiteral("Morgen um acht: ") + QString::fromLatin1(c.name));
        ASSERT_EQ(program->draft()->SaveNow(), std::nullopt);
        ASSERT_TRUE(DraftExists());
        const std::string left = "Bert;\r\nTreffen\r\nMorgen um acht: " + std::string(c.name);
        {
            MessageBoxWatcher boxes;
            PressSend();
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
            EXPECT_EQ(DraftExists(), c.draftKept);
            if (c.draftKept) {
                EXPECT_EQ(ReadBytes(kDraft), left);
            }
        }
        CloseAndStartAgain();
        EXPECT_EQ(DraftExists(), c.draftKept);
        EXPECT_EQ(window->composeHasText(), c.draftKept);
        if (c.draftKept) {
            EXPECT_EQ(Recipients()->text(), "Bert;");
        }
    }
}

// A draft that cannot be read: a box says so at start, the fields stay
// empty and the file stays as it is.
struct UnreadableCase {
    const char* name;
    std::function<void()> write;
    DraftStatus status;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.name;
}

const UnreadableCase kUnreadableCases[] = {
    {"NotUtf8",
     [] {
         WriteBytes(kDraft, "Anna\r\nGr\xFC\xDF"
                            "e\r\nin cp1252 statt UTF-8");
     },
     DraftStatus::Undecodable},
    // Sparse: it costs the disk nothing.
    {"TooLarge",
     [] {
         WriteBytes(kDraft, "Anna");
         std::filesystem::resize_file(kDraft, kMaxDraftFileBytes + 1);
     },
     DraftStatus::TooLarge},
};

class UnreadableDraftTest : public test::AppTest, public ::testing::WithParamInterface<UnreadableCase> {
  protected:
    void PrepareFolder() override {
        GetParam().write();
        bytesBefore = std::filesystem::file_size(kDraft);
        boxes = std::make_unique<MessageBoxWatcher>();
    }

    std::uintmax_t bytesBefore = 0;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

TEST_P(UnreadableDraftTest, IsToldOfAtStartAndLeftAsItIs) {
    ASSERT_EQ(boxes->seen().size(), 1u);
    EXPECT_EQ(boxes->seen()[0].title, "Fehler");
    EXPECT_EQ(boxes->seen()[0].text, UnreadableDraftText(GetParam().status));
    EXPECT_TRUE(boxes->seen()[0].text.contains("draft.txt")) << boxes->seen()[0].text.toStdString();
    EXPECT_FALSE(window->composeHasText());
    EXPECT_FALSE(SendButton()->isEnabled());
    // An unchanged run leaves it alone, also at the close.
    CloseAndStartAgain();
    EXPECT_EQ(std::filesystem::file_size(kDraft), bytesBefore);
    EXPECT_EQ(boxes->seen().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Draft, UnreadableDraftTest, ::testing::ValuesIn(kUnreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                             return info.param.name;
                         });

// A draft that cannot be saved: the saves while typing say so once, and
// every close asks before the text goes.
using test::kUnsavableCases;
using test::UnsavableCase;

class UnsavableDraftTest : public test::AppTest, public ::testing::WithParamInterface<UnsavableCase> {
  protected:
    void SetUp() override {
        if (!GetParam().failsForRoot && test_support::RunsAsRoot())
            GTEST_SKIP() << "root may write where permissions forbid it";
        test::AppTest::SetUp();
        GetParam().block();
    }

    void TearDown() override {
        if (!IsSkipped())
            GetParam().unblock();
        test::AppTest::TearDown();
    }

    // Types `text` a key at a time, a quarter second apart (the saves go on
    // while typing).
    void TypeSlowly(const QString& text) {
        for (const QChar key : text) {
            TypeInto(Message(), QString(key));
            QTest::qWait(250);
        }
    }

    // Asks the window to close and answers the box with `press`; true when
    // the window stayed open.
    bool CloseAnswering(const QString& press, std::vector<test::SeenMessageBox>& seen) {
        MessageBoxWatcher boxes(press);
        const bool open = RequestCloseAndSee();
        seen = boxes.seen();
        return open;
    }

    const QStringList closeButtons{Unicode("Trotzdem schließen"), QStringLiteral("Abbrechen")};
};

TEST_P(UnsavableDraftTest, TypingSaysItOnceAndEveryCloseAsksBeforeTheTextGoes) {
    QString reason;
    {
        MessageBoxWatcher boxes;
        // Five and a half seconds of typing: two saves and more, one box.
        TypeSlowly(QStringLiteral("Treffen am Tor um acht"));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        const QStringList said = boxes.seen()[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(said.size(), 2) << boxes.seen()[0].text.toStdString();
        reason = said[1];
        ASSERT_FALSE(reason.isEmpty());
    }
    const QString question = QStringLiteral("Der Entwurf kann nicht gespeichert werden: ") + reason + ".";
    QString typed = QStringLiteral("Treffen am Tor um acht");
    std::vector<test::SeenMessageBox> seen;
    // Every time, not once: each close is the last chance for the text.
    for (int close = 1; close <= 2; ++close) {
        SCOPED_TRACE(close);
        ASSERT_TRUE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Fehler");
        EXPECT_EQ(seen[0].text, question);
        EXPECT_EQ(seen[0].buttons, closeButtons);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Message()->toPlainText(), typed);
        // Typing on after the question tells nothing new.
        MessageBoxWatcher boxes;
        TypeSlowly(QStringLiteral("!"));
        QTest::qWait(kDraftDelayMs + 500);
        TypeSlowly(QStringLiteral("?"));
        typed += QStringLiteral("!?");
        EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_FALSE(CloseAnswering(Unicode("Trotzdem schließen"), seen));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(window->isVisible());
}

// A close that is the first to find the failure says it in its question
// alone: the window kept open tells it no second time.
TEST_P(UnsavableDraftTest, AFailureFirstFoundByTheCloseIsToldByTheQuestionAlone) {
    TypeInto(Message(), QStringLiteral("Bis morgen"));
    std::vector<test::SeenMessageBox> seen;
    ASSERT_TRUE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("Der Entwurf kann nicht gespeichert werden: ")))
        << seen[0].text.toStdString();
    EXPECT_EQ(seen[0].buttons, closeButtons);
    MessageBoxWatcher boxes;
    QTest::qWait(kDraftDelayMs + 500);
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(Message()->toPlainText(), QStringLiteral("Bis morgen"));
}

// Once the way is clear, the close saves the text and asks nothing.
TEST_P(UnsavableDraftTest, ACloseAfterTheWayIsClearSavesQuietly) {
    {
        MessageBoxWatcher boxes;
        TypeSlowly(QStringLiteral("Bis morgen"));
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    std::vector<test::SeenMessageBox> seen;
    ASSERT_TRUE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    ASSERT_EQ(seen.size(), 1u);
    GetParam().unblock();
    EXPECT_FALSE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ReadBytes(kDraft), "\r\n\r\nBis morgen");
}

// Emptied, the window has nothing to lose: its close asks nothing, though
// the old draft cannot be removed either.
TEST_P(UnsavableDraftTest, AnEmptiedWindowClosesWithoutAsking) {
    {
        MessageBoxWatcher boxes;
        TypeSlowly(QStringLiteral("Bis morgen"));
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    Message()->selectAll();
    QTest::keyClick(Message(), Qt::Key_Delete);
    ASSERT_FALSE(window->composeHasText());
    QTest::qWait(kDraftDelayMs + 500);
    std::vector<test::SeenMessageBox> seen;
    EXPECT_FALSE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    EXPECT_TRUE(seen.empty()) << seen[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Draft, UnsavableDraftTest, ::testing::ValuesIn(test::UnsavableCasesHere()),
                         [](const ::testing::TestParamInfo<UnsavableCase>& info) { return info.param.name; });

} // namespace
} // namespace morvane
