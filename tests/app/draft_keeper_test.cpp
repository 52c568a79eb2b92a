// The draft of what the main window composes: saved while writing, restored
// at the next start, removed when the texts need none, and failures told
// once while typing but at every close.
#include "compose_glue_test.h"

#include "app/draft_keeper.h"
#include "app/main_window.h"
#include "draft_test_support.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/test_system.h"

#include <QElapsedTimer>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

using test::DraftExists;
using test::DraftHolds;
using test::kDraft;

// The main window of one start of the program, and its compose widgets.
struct ComposeWindow {
    ComposeWindow() { window.show(); }

    MainWindow window;
    LineField* recipients = test::Find<LineField>(&window, QStringLiteral("recipientField"));
    LineField* subject = test::Find<LineField>(&window, QStringLiteral("subjectField"));
    MessageEdit* message = test::Find<MessageEdit>(&window, QStringLiteral("messageEdit"));
};

class DraftKeeperTest : public test::ComposeGlueTest {
  protected:
    void SetUp() override {
        ComposeGlueTest::SetUp();
        Start();
    }

    void TearDown() override {
        keeper.reset();
        compose.reset();
        ComposeGlueTest::TearDown();
    }

    // A start of the program: a new window, a keeper that restores the
    // draft and watches the edits.
    DraftStatus Start() {
        keeper.reset();
        compose = std::make_unique<ComposeWindow>();
        keeper = std::make_unique<DraftKeeper>(compose->window);
        const DraftStatus status = keeper->Restore();
        keeper->WatchEdits();
        return status;
    }

    std::unique_ptr<ComposeWindow> compose;
    std::unique_ptr<DraftKeeper> keeper;
};

TEST_F(DraftKeeperTest, EditsAreSavedAboutTwoSecondsLaterNotOnEveryKey) {
    QElapsedTimer sinceTyping;
    sinceTyping.start();
    test::TypeInto(compose->recipients, QStringLiteral("Anna;Bert"));
    test::TypeInto(compose->subject, QStringLiteral("Treffen"));
    // Pasted: a character beyond the first plane has no key to type.
    test::PasteInto(compose->message, QString::fromUtf8("Grüße,\nbis morgen \xF0\x9F\x97\xA1"));
    QTest::qWait(50);
    EXPECT_FALSE(DraftExists());
    const std::string expected = "Anna;Bert\r\nTreffen\r\nGr\xC3\xBC\xC3\x9F"
                                 "e,\r\nbis morgen \xF0\x9F\x97\xA1";
    ASSERT_TRUE(DraftHolds(expected));
    // Two seconds after the first edit of the burst, give or take Qt's
    // coarse timer (5 %).
    EXPECT_GE(sinceTyping.elapsed(), 1800);
    EXPECT_TRUE(test_support::OwnerOnly(kDraft));
}

// A key every quarter second never leaves the widgets quiet for two
// seconds; the draft must not wait for the typing to stop.
TEST_F(DraftKeeperTest, SteadyTypingIsSavedWhileItGoesOn) {
    const std::string words = "Morgen um acht am Tor, alle mit Proviant und Fackeln. ";
    std::string typed;
    QElapsedTimer typing;
    typing.start();
    while (!DraftExists() && typing.elapsed() < 15'000) {
        typed += words[typed.size() % words.size()];
        test::TypeInto(compose->message, QString(QLatin1Char(typed.back())));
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

TEST_F(DraftKeeperTest, SavingNowWritesAtOnceAndTheNextStartRestoresEveryCharacter) {
    const QString message = QString::fromUtf8("Zeile 1\n\tZeile 2 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    test::TypeInto(compose->recipients, QStringLiteral("Anna"));
    test::TypeInto(compose->subject, QString::fromUtf8("Übermorgen"));
    test::PasteInto(compose->message, message);
    EXPECT_EQ(keeper->SaveNow(), std::nullopt);
    EXPECT_EQ(ReadBytes(kDraft), "Anna\r\n\xC3\x9C"
                                 "bermorgen\r\nZeile 1\r\n\tZeile 2 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");

    EXPECT_EQ(Start(), DraftStatus::Read);
    EXPECT_EQ(compose->recipients->text(), "Anna");
    EXPECT_EQ(compose->subject->text(), QString::fromUtf8("Übermorgen"));
    EXPECT_EQ(compose->message->toPlainText(), QString::fromUtf8("Zeile 1\n\tZeile 2 € \xF0\x9F\x98\x80\n"));
    // Restored texts are no edit: nothing is written again.
    std::filesystem::remove(kDraft);
    QTest::qWait(2500);
    EXPECT_FALSE(DraftExists());
}

// "Rücksetzen" empties the widgets and drops the draft; the emptying is an
// edit too, and saving the empty widgets still writes nothing.
TEST_F(DraftKeeperTest, DiscardAfterEmptyingRemovesTheDraftForGood) {
    test::TypeInto(compose->message, QStringLiteral("Entwurf"));
    ASSERT_TRUE(DraftHolds("\r\n\r\nEntwurf"));
    compose->recipients->clear();
    compose->subject->clear();
    compose->message->clear();
    keeper->Discard();
    EXPECT_TRUE(QTest::qWaitFor([] { return !DraftExists(); }, 20'000));
    QTest::qWait(2500);
    EXPECT_FALSE(DraftExists());
    EXPECT_EQ(keeper->SaveNow(), std::nullopt);
    EXPECT_FALSE(DraftExists());
}

// A send that reached every recipient needs no draft, also not when the
// window closes with the sent text still in it; once the text changes
// again, it is saved again.
TEST_F(DraftKeeperTest, DiscardWithTheTextStandingKeepsNoDraftUntilTheNextEdit) {
    test::TypeInto(compose->subject, QStringLiteral("Treffen"));
    ASSERT_EQ(keeper->SaveNow(), std::nullopt);
    ASSERT_TRUE(DraftExists());
    keeper->Discard();
    EXPECT_TRUE(QTest::qWaitFor([] { return !DraftExists(); }, 20'000));
    EXPECT_EQ(keeper->SaveNow(), std::nullopt);
    EXPECT_FALSE(DraftExists());
    test::TypeInto(compose->subject, QStringLiteral("!"));
    EXPECT_TRUE(DraftHolds("\r\nTreffen!\r\n"));
}

// A draft that cannot be read is kept, out of the way of the next one.
TEST_F(DraftKeeperTest, UnreadableDraftIsLeftAsItIsAndSetAsideByTheFirstNewDraft) {
    const std::string bytes = "Anna\r\nGr\xFC\xDF"
                              "e\r\nin cp1252 statt UTF-8";
    WriteBytes(kDraft, bytes);
    const DraftStatus status = Start();
    ASSERT_EQ(status, DraftStatus::Undecodable);
    EXPECT_TRUE(UnreadableDraftText(status).contains("draft.txt.unlesbar"));
    EXPECT_TRUE(UnreadableDraftText(status).contains(QString::fromUtf8("kein UTF-8")));
    EXPECT_TRUE(UnreadableDraftText(DraftStatus::TooLarge).contains(QString::fromUtf8("zu groß")));
    EXPECT_EQ(compose->recipients->text(), "");
    EXPECT_EQ(compose->message->toPlainText(), "");
    EXPECT_EQ(ReadBytes(kDraft), bytes);

    test::TypeInto(compose->message, QStringLiteral("Neu"));
    ASSERT_TRUE(DraftHolds("\r\n\r\nNeu"));
    EXPECT_EQ(ReadBytes(kDraft + ".unlesbar"), bytes);
}

// A draft that cannot be saved: the saves while typing say so once, and
// every close is told before the text goes.
using test::kUnsavableCases;
using test::UnsavableCase;

class UnsavableDraftTest : public DraftKeeperTest, public ::testing::WithParamInterface<UnsavableCase> {
  protected:
    void SetUp() override {
        if (!GetParam().failsForRoot && test_support::RunsAsRoot())
            GTEST_SKIP() << "root may write where permissions forbid it";
        DraftKeeperTest::SetUp();
        GetParam().block();
    }

    void TearDown() override {
        if (!IsSkipped())
            GetParam().unblock();
        DraftKeeperTest::TearDown();
    }

    // What saveFailed told, in order.
    const std::vector<SaveResult>& Told() {
        QObject::connect(keeper.get(), &DraftKeeper::saveFailed,
                         [this](const SaveResult& failure) { told_.push_back(failure); });
        return told_;
    }

    // Types `text` a key at a time, a quarter second apart (the saves go on
    // while typing).
    void TypeSlowly(const QString& text) {
        for (const QChar key : text) {
            test::TypeInto(compose->message, QString(key));
            QTest::qWait(250);
        }
    }

  private:
    std::vector<SaveResult> told_;
};

TEST_P(UnsavableDraftTest, TypingSaysItOnceAndEverySaveNowGivesTheFailure) {
    const std::vector<SaveResult>& failed = Told();
    // Five seconds of typing: two saves, one failure told.
    TypeSlowly(QStringLiteral("Treffen am Tor um"));
    QTest::qWait(300);
    ASSERT_EQ(failed.size(), 1u);
    const SaveResult told = failed[0];
    EXPECT_FALSE(told.ok);
    ASSERT_FALSE(told.reason.empty());
    const QStringList said = DraftSaveFailedText(told).split(QLatin1Char('\n'));
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1], QString::fromStdString(told.reason));
    // Told already: the close need not tell it again.
    EXPECT_EQ(keeper->TakeNewFailure(), std::nullopt);

    // Every time, not once: each close is the last chance for the text.
    for (int close = 1; close <= 2; ++close) {
        SCOPED_TRACE(close);
        const std::optional<SaveResult> unsaved = keeper->SaveNow();
        ASSERT_TRUE(unsaved.has_value());
        EXPECT_FALSE(unsaved->ok);
        EXPECT_TRUE(UnsavedDraftText(*unsaved).startsWith(
            QStringLiteral("Der Entwurf kann nicht gespeichert werden: ")));
        EXPECT_TRUE(UnsavedDraftText(*unsaved).endsWith(QStringLiteral(".")));
        EXPECT_FALSE(UnsavedDraftText(*unsaved).endsWith(QStringLiteral("..")));
        EXPECT_EQ(keeper->TakeNewFailure(), std::nullopt);
        // Typing on after the close was refused tells nothing new.
        TypeSlowly(QStringLiteral("!"));
        QTest::qWait(2500);
        TypeSlowly(QStringLiteral("?"));
        EXPECT_EQ(failed.size(), 1u);
    }
    EXPECT_EQ(compose->message->toPlainText(), QStringLiteral("Treffen am Tor um!?!?"));
}

// A close that comes upon the first failure tells it itself: the keeper
// gives it once, and the window kept open hears nothing of it later.
TEST_P(UnsavableDraftTest, AFailureFirstFoundByTheCloseIsGivenOnceAndNotToldAgain) {
    const std::vector<SaveResult>& failed = Told();
    test::TypeInto(compose->message, QStringLiteral("Bis morgen"));
    ASSERT_TRUE(keeper->SaveNow().has_value());
    const std::optional<SaveResult> failure = keeper->TakeNewFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->ok);
    EXPECT_EQ(keeper->TakeNewFailure(), std::nullopt);
    QTest::qWait(2500);
    EXPECT_TRUE(failed.empty());
}

// Once the way is clear, the next save writes the text and tells nothing;
// a failure after that is a new run, told again.
TEST_P(UnsavableDraftTest, AfterTheWayIsClearTheSaveIsQuietAndANewFailureIsToldAgain) {
    const std::vector<SaveResult>& failed = Told();
    TypeSlowly(QStringLiteral("Bis"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1u; }, 20'000));
    ASSERT_TRUE(keeper->SaveNow().has_value());
    GetParam().unblock();
    EXPECT_EQ(keeper->SaveNow(), std::nullopt);
    EXPECT_EQ(keeper->TakeNewFailure(), std::nullopt);
    EXPECT_EQ(ReadBytes(kDraft), "\r\n\r\nBis");
    EXPECT_EQ(failed.size(), 1u);

    std::filesystem::remove(kDraft);
    GetParam().block();
    TypeSlowly(QStringLiteral("!"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed.size() == 2u; }, 20'000));
}

INSTANTIATE_TEST_SUITE_P(Draft, UnsavableDraftTest, ::testing::ValuesIn(test::UnsavableCasesHere()),
                         [](const ::testing::TestParamInfo<UnsavableCase>& info) { return info.param.name; });

} // namespace
} // namespace morvane
