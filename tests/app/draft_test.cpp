// The draft of the compose fields: saved while writing, restored at the next
// start, removed by "Rücksetzen" and by a send that reached everyone.
#include "app_test.h"

#include "tests/storage/temp_folder.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace morvane {
namespace {

using namespace test_support;
using test::MessageBoxWatcher;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kDraft(kDraftFileName);

bool DraftExists() {
    return std::filesystem::exists(kDraft);
}

// Waits, as long as a loaded machine may need, for the draft to hold the bytes.
bool DraftHolds(const std::string& bytes) {
    return QTest::qWaitFor([&] { return DraftExists() && ReadBytes(kDraft) == bytes; }, 20'000);
}

class DraftTest : public test::SendTest {};

TEST_F(DraftTest, EditsAreSavedAboutTwoSecondsLaterNotOnEveryKey) {
    QElapsedTimer sinceTyping;
    sinceTyping.start();
    test::TypeInto(kRecipientField, QStringLiteral("Anna;Bert"));
    test::TypeInto(kSubjectField, QStringLiteral("Treffen"));
    // Pasted: a character beyond the first plane has no key to type.
    test::PasteInto(kMessageArea, QString::fromUtf8("Grüße,\nbis morgen \xF0\x9F\x97\xA1"));
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(DraftExists());
    const std::string expected = "Anna;Bert\r\nTreffen\r\nGr\xC3\xBC\xC3\x9F"
                                 "e,\r\nbis morgen \xF0\x9F\x97\xA1";
    ASSERT_TRUE(DraftHolds(expected));
    // Two seconds after the first edit of the burst, give or take Qt's
    // coarse timer (5 %).
    EXPECT_GE(sinceTyping.elapsed(), 1800);
    struct stat st {};
    ASSERT_EQ(::stat(kDraft.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A key every quarter second never leaves the fields quiet for two seconds;
// the draft must not wait for the typing to stop.
TEST_F(DraftTest, SteadyTypingIsSavedWhileItGoesOn) {
    const std::string words = "Morgen um acht am Tor, alle mit Proviant und Fackeln. ";
    std::string typed;
    QElapsedTimer typing;
    typing.start();
    while (!DraftExists() && typing.elapsed() < 15'000) {
        typed += words[typed.size() % words.size()];
        test::TypeInto(kMessageArea, QString(QLatin1Char(typed.back())));
        ASSERT_TRUE(Pump());
        QTest::qWait(250);
    }
    ASSERT_TRUE(DraftExists()) << "nothing saved in " << typing.elapsed() << " ms of typing";
    // Atomic saves: a draft that exists is whole. It holds what was typed
    // up to some key, the early text at least.
    const std::string draft = ReadBytes(kDraft);
    ASSERT_TRUE(draft.starts_with("\r\n\r\n")) << draft;
    const std::string saved = draft.substr(4);
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(typed.starts_with(saved)) << "saved \"" << saved << "\" of \"" << typed << "\"";
}

TEST_F(DraftTest, ClosingSavesAtOnceAndTheNextStartRestoresEveryCharacter) {
    const QString message = QString::fromUtf8("Zeile 1\n\tZeile 2 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    test::TypeInto(kRecipientField, QStringLiteral("Anna"));
    test::TypeInto(kSubjectField, QString::fromUtf8("Übermorgen"));
    test::PasteInto(kMessageArea, message);
    ASSERT_FALSE(HandleMainEvent(program, {EventKind::CloseRequest, kMainWindow, 0, EventSubtype::None}));
    EXPECT_EQ(ReadBytes(kDraft), "Anna\r\n\xC3\x9C"
                                 "bermorgen\r\nZeile 1\r\n\tZeile 2 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");

    StartAgain();
    EXPECT_EQ(GetText(kRecipientField), "Anna");
    EXPECT_EQ(GetTextUtf8(kSubjectField), "\xC3\x9C"
                                          "bermorgen");
    EXPECT_EQ(GetTextUtf8(kMessageArea), "Zeile 1\r\n\tZeile 2 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");
    EXPECT_TRUE(IsControlEnabled(kSendButton));
}

TEST_F(DraftTest, ResetRemovesTheDraftForGood) {
    test::TypeInto(kMessageArea, QStringLiteral("Entwurf"));
    ASSERT_TRUE(DraftHolds("\r\n\r\nEntwurf"));
    test::ClickControl(kResetButton);
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(QTest::qWaitFor([] { return !DraftExists(); }, 20'000));
    // The emptied fields were a change too; saving them still writes nothing.
    QTest::qWait(2500);
    EXPECT_FALSE(DraftExists());
    ASSERT_FALSE(HandleMainEvent(program, {EventKind::CloseRequest, kMainWindow, 0, EventSubtype::None}));
    EXPECT_FALSE(DraftExists());
}

// A send that reached every recipient needs no draft, also not when the
// window closes with the sent text still in it; one that stopped early keeps it.
TEST_F(DraftTest, OnlyASendThatReachedEveryoneRemovesTheDraft) {
    const struct {
        const char* name;
        const char* secondReply;
        bool draftKept;
    } cases[] = {
        {"EveryoneReached", "Nachricht erfolgreich versendet", false},
        {"StoppedAtBert", "Empf\xE4nger unbekannt", true},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server([&](int request) {
            return ScriptedReply{
                {ContentLengthReply(request == 0 ? "Nachricht erfolgreich versendet" : c.secondReply)}};
        });
        SendTo(server.Port());
        ResetCompose();
        Compose("Anna;Bert", "Treffen", QStringLiteral("Morgen um acht: ") + c.name);
        ASSERT_FALSE(HandleMainEvent(program, {EventKind::CloseRequest, kMainWindow, 0, EventSubtype::None}));
        ASSERT_TRUE(DraftExists()) << c.name;
        {
            MessageBoxWatcher boxes;
            PressSend();
            ASSERT_EQ(boxes.seen().size(), 1u) << c.name;
        }
        // The file goes on the writer's thread.
        if (!c.draftKept) {
            EXPECT_TRUE(QTest::qWaitFor([] { return !DraftExists(); }, 20'000)) << c.name;
        }
        EXPECT_EQ(DraftExists(), c.draftKept) << c.name;
        ASSERT_FALSE(HandleMainEvent(program, {EventKind::CloseRequest, kMainWindow, 0, EventSubtype::None}));
        EXPECT_EQ(DraftExists(), c.draftKept) << c.name;
    }
}

// A draft that cannot be read is kept, out of the way of the next one.
class UnreadableDraftTest : public test::AppTest {
  protected:
    void PrepareFolder() override {
        WriteBytes(kDraft, bytes);
        boxes = std::make_unique<MessageBoxWatcher>();
    }

    const std::string bytes = "Anna\r\nGr\xFC\xDF"
                              "e\r\nin cp1252 statt UTF-8";
    std::unique_ptr<MessageBoxWatcher> boxes;
};

TEST_F(UnreadableDraftTest, IsLeftAsItIsAndSetAsideByTheFirstNewDraft) {
    ASSERT_EQ(boxes->seen().size(), 1u);
    EXPECT_EQ(boxes->seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes->seen()[0].text.contains("draft.txt")) << boxes->seen()[0].text.toStdString();
    EXPECT_EQ(GetText(kRecipientField), "");
    EXPECT_EQ(GetText(kMessageArea), "");
    EXPECT_EQ(ReadBytes(kDraft), bytes);

    test::TypeInto(kMessageArea, QStringLiteral("Neu"));
    ASSERT_TRUE(DraftHolds("\r\n\r\nNeu"));
    EXPECT_EQ(ReadBytes(kDraft + ".unlesbar"), bytes);
}

// A draft that cannot be saved: the saves while typing say so once, and
// every close asks before the text goes.
struct UnsavableCase {
    const char* name;
    // Stands in the draft's way, and takes itself away again.
    std::function<void()> block;
    std::function<void()> unblock;
    bool failsForRoot; // root writes where permissions forbid it
};

void PrintTo(const UnsavableCase& c, std::ostream* out) {
    *out << c.name;
}

const UnsavableCase kUnsavableCases[] = {
    {"FolderNamedDraft", [] { std::filesystem::create_directory(kDraft); },
     [] { std::filesystem::remove(kDraft); }, true},
    // A file the program may not replace, as one owned by another user; the
    // link leads into /proc, where not even root creates a file.
    {"DraftThatCannotBeReplaced", [] { std::filesystem::create_symlink("/proc/morvane-draft", kDraft); },
     [] { std::filesystem::remove(kDraft); }, true},
    {"FolderWithoutWriteRights",
     [] {
         std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
     },
     [] {
         std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
     },
     false},
};

class UnsavableDraftTest : public test::AppTest, public ::testing::WithParamInterface<UnsavableCase> {
  protected:
    void SetUp() override {
        if (!GetParam().failsForRoot && ::geteuid() == 0)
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
    // while typing), and lets the main loop handle each key.
    void TypeSlowly(const QString& text) {
        for (const QChar key : text) {
            test::TypeInto(kMessageArea, QString(key));
            ASSERT_TRUE(Pump());
            QTest::qWait(250);
        }
    }

    // Asks the window to close and answers the box with `press`; true when
    // the program went on running.
    bool CloseAnswering(const QString& press, std::vector<test::SeenMessageBox>& seen) {
        MessageBoxWatcher boxes(press);
        test::RequestClose(kMainWindow);
        const bool running = Pump();
        seen = boxes.seen();
        return running;
    }
};

TEST_P(UnsavableDraftTest, TypingSaysItOnceAndEveryCloseAsksBeforeTheTextGoes) {
    QString reason;
    {
        MessageBoxWatcher boxes(QStringLiteral("OK"));
        // Six seconds of typing: three saves, one box.
        TypeSlowly(QStringLiteral("Treffen am Tor um acht"));
        ASSERT_EQ(boxes.seen().size(), 1u);
        const QStringList said = boxes.seen()[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(said.size(), 2) << boxes.seen()[0].text.toStdString();
        reason = said[1];
        ASSERT_FALSE(reason.isEmpty());
    }
    const QString question = test::Unicode("Der Entwurf kann nicht gespeichert werden: ") + reason + ".";
    const QStringList buttons{test::Unicode("Trotzdem schlie\xC3\x9F"
                                            "en"),
                              QStringLiteral("Abbrechen")};
    std::string typed = "Treffen am Tor um acht";
    std::vector<test::SeenMessageBox> seen;
    // Every time, not once: each close is the last chance for the text.
    for (int close = 1; close <= 2; ++close) {
        SCOPED_TRACE(close);
        ASSERT_TRUE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, question);
        EXPECT_EQ(seen[0].buttons, buttons);
        EXPECT_TRUE(WindowWidget(kMainWindow)->isVisible());
        EXPECT_EQ(GetText(kMessageArea), typed);
        // Typing on after the question asks nothing new.
        MessageBoxWatcher boxes(QStringLiteral("OK"));
        TypeSlowly(QStringLiteral("!"));
        QTest::qWait(2500);
        TypeSlowly(QStringLiteral("?"));
        typed += "!?";
        EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_FALSE(CloseAnswering(test::Unicode("Trotzdem schlie\xC3\x9F"
                                              "en"),
                                seen));
    EXPECT_EQ(seen.size(), 1u);
}

// Once the way is clear, the close saves the text and asks nothing.
TEST_P(UnsavableDraftTest, ACloseAfterTheWayIsClearSavesQuietly) {
    {
        MessageBoxWatcher boxes(QStringLiteral("OK"));
        TypeSlowly(QStringLiteral("Bis morgen"));
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    std::vector<test::SeenMessageBox> seen;
    ASSERT_TRUE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    ASSERT_EQ(seen.size(), 1u);
    GetParam().unblock();
    ASSERT_FALSE(CloseAnswering(QStringLiteral("Abbrechen"), seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ReadBytes(kDraft), "\r\n\r\nBis morgen");
}

INSTANTIATE_TEST_SUITE_P(Draft, UnsavableDraftTest, ::testing::ValuesIn(kUnsavableCases),
                         [](const ::testing::TestParamInfo<UnsavableCase>& info) { return info.param.name; });

} // namespace
} // namespace morvane
