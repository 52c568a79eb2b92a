// "Absenden" keeps what it sent: every send that made a request is in the log
// of sent messages when its box shows, with each recipient's outcome, and
// "Gesendete Nachrichten" brings it back.
#include "app_test.h"

#include "app/send_action.h"
#include "dialogs/sent_messages_dialog.h"
#include "storage/sent_log.h"
#include "tests/support/child_process.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/sent_outcomes.h"
#include "tests/support/small_disk.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using namespace test_support;

using SentLogAppTest = test::SendTest;

std::string Success() {
    return ContentLengthReply("Nachricht erfolgreich versendet");
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

using test_support::Outcomes;

// The first recipient is served; the others get the same reply.
struct EndingCase {
    const char* name;
    ScriptedReply secondReply;
    const char* secondOutcome;
    const char* thirdOutcome; // the second refusal in a row, or none after a reply that never came
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class SendEndingTest : public SentLogAppTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SendEndingTest, IsLoggedBeforeTheBoxWithEveryRecipientsOutcome) {
    const EndingCase& c = GetParam();
    ScriptedHttpServer server([&](int i) { return i == 0 ? ScriptedReply{{Success()}} : c.secondReply; });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", "Chef"};
    Compose("anna;bert;carl", "Betreff", "Hallo\nihr");

    // The log as it is while the box shows, read before the box is answered.
    std::vector<SentRecord> loggedWhenTheBoxShowed;
    int boxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++boxes;
        loggedWhenTheBoxShowed = LoadSentLog().records;
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    const std::int64_t before = Now();
    PressSend();
    answer.stop();

    ASSERT_EQ(boxes, 1);
    ASSERT_EQ(loggedWhenTheBoxShowed.size(), 1u);
    const SentRecord& record = loggedWhenTheBoxShowed[0];
    EXPECT_GE(record.sentAt, before);
    EXPECT_LE(record.sentAt, Now());
    EXPECT_EQ(record.subject, "Betreff");
    EXPECT_EQ(record.message, "Hallo\r\nihr");
    EXPECT_EQ(record.signature, "Chef");
    EXPECT_EQ(Outcomes(record),
              (std::vector<std::string>{"anna=zugestellt", std::string("bert=") + c.secondOutcome,
                                        std::string("carl=") + c.thirdOutcome}));
}

INSTANTIATE_TEST_SUITE_P(Endings, SendEndingTest,
                         ::testing::Values(EndingCase{"Refused",
                                                      {{ContentLengthReply("Empf\xE4nger unbekannt")}},
                                                      "abgelehnt:Empf\xE4nger unbekannt",
                                                      "abgelehnt:Empf\xE4nger unbekannt"},
                                           EndingCase{"HttpError",
                                                      {{ContentLengthReply("", "404 Not Found")}},
                                                      "abgelehnt:404 Not Found",
                                                      "abgelehnt:404 Not Found"},
                                           EndingCase{
                                               "ConnectionLost", {{}, true}, "unbekannt", "nicht gesendet"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused recipient is logged with its line, and the ones the send reached
// after it as delivered; the log lists the names as they were sent.
TEST_F(SentLogAppTest, ARefusalInTheMiddleIsLoggedAndTheOnesAfterItDelivered) {
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{{i == 1 ? ContentLengthReply("Empf\xE4nger unbekannt") : Success()}};
    });
    SendTo(server.Port());
    Compose(" anna ;bert;;carl;anna", "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSend();

    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Outcomes(records[0]),
              (std::vector<std::string>{"anna=zugestellt", "bert=abgelehnt:Empf\xE4nger unbekannt",
                                        "carl=zugestellt"}));
}

TEST_F(SentLogAppTest, ARecipientInFlightWhenCancelledIsUnknown) {
    ScriptedHttpServer server([](int i) {
        return i == 0 ? ScriptedReply{{Success()}} : TricklingReply(Success(), std::chrono::milliseconds(50));
    });
    SendTo(server.Port());
    Compose("anna;bert;carl", "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSendAndCancelWhen([&server] { return server.Requests().size() >= 2; });

    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Outcomes(records[0]),
              (std::vector<std::string>{"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet"}));
}

// No request, no record: nothing left the program.
TEST_F(SentLogAppTest, ASendThatMadeNoRequestIsNotLogged) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    program.server = LoopbackMailServer(server.Port());
    Compose("anna;bert", "Betreff", "Text");
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred += QString("x%1;").arg(i);
    const struct {
        const char* name;
        SenderProfile profile;
        QString recipients;
        size_t boxes;
    } cases[] = {
        {"no profile", {}, "anna;bert", 1},
        // "Absenden" cannot be pressed
        {"spam limit", {"4711", "geheim", "1", ""}, hundred, 0},
    };
    for (const auto& c : cases) {
        program.profile = c.profile;
        SetText(kRecipientField, c.recipients.toStdString());
        ASSERT_TRUE(Pump());
        MessageBoxWatcher boxes;
        PressSend();
        EXPECT_EQ(boxes.seen().size(), c.boxes) << c.name;
        EXPECT_EQ(LoadSentLog().state, SentLogState::Missing) << c.name;
    }
    EXPECT_TRUE(server.Requests().empty());
}

// "Rest eintragen" in "Gesendete Nachrichten" gives what the send's own box
// gave.
TEST_F(SentLogAppTest, TheDialogsRestIsTheBoxsRest) {
    // anna and carl get it, bert is refused, dora and erik too, which ends
    // the send before fritz.
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{
            {ContentLengthReply(i == 0 || i == 2 ? "Nachricht erfolgreich versendet" : "Nein")}};
    });
    SendTo(server.Port());
    Compose(" anna ;bert;;carl;dora;erik;fritz", "Betreff", "Text");
    {
        MessageBoxWatcher boxes("Rest eintragen");
        PressSend();
    }
    const Text fromTheBox = GetText(kRecipientField);
    EXPECT_EQ(fromTheBox, "fritz;bert;dora;erik;");

    SetText(kRecipientField, "jemand");
    test::RunLater([] { test::ClickControl(kSentRestButton); });
    Command(kSentMessagesCommand);
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
    EXPECT_EQ(GetText(kRecipientField), fromTheBox);
}

// The reported story, smaller: a message takes three sends, the first
// answered with OK, the next two started from "Rest eintragen" (the dialog's,
// then the box's). The log links the follow-ups to the first send, and the
// dialog shows one message whose rest is only the ones who still lack it.
TEST_F(SentLogAppTest, FollowUpsJoinTheirMessageInTheLogAndTheDialog) {
    // Sends go to anna, bert, carl, dora; then bert, dora; then dora.
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{
            {i == 1 || i == 3 || i == 5 ? ContentLengthReply("Empf\xE4nger unbekannt") : Success()}};
    });
    SendTo(server.Port());
    Compose("anna;bert;carl;dora", "Kriegsrat", "Heute Abend");
    {
        MessageBoxWatcher boxes; // OK: no rest taken from this box
        PressSend();
    }
    test::RunLater([] {
        EXPECT_EQ(TableRowCount(kSentTable), 1);
        EXPECT_EQ(TableCell(kSentTable, 0, kSentDeliveredColumn), "2 von 4");
        test::ClickControl(kSentRestButton);
    });
    Command(kSentMessagesCommand);
    ASSERT_FALSE(IsWindowOpen(kSentMessagesDialog));
    ASSERT_EQ(GetText(kRecipientField), "bert;dora;");
    ASSERT_TRUE(Pump());
    {
        MessageBoxWatcher boxes("Rest eintragen");
        PressSend();
    }
    ASSERT_EQ(GetText(kRecipientField), "dora;");
    // The dialog's message: both sends, and only dora left.
    test::RunLater([] {
        EXPECT_EQ(TableRowCount(kSentTable), 1);
        EXPECT_EQ(TableCell(kSentTable, 0, kSentDeliveredColumn), "3 von 4");
        EXPECT_EQ(TableRowCount(kSentAttemptTable), 2);
        test::ClickControl(kSentCloseButton);
    });
    Command(kSentMessagesCommand);
    ASSERT_FALSE(IsWindowOpen(kSentMessagesDialog));
    {
        MessageBoxWatcher boxes;
        PressSend();
    }

    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 3u);
    const Text first = loaded.links[0].number;
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(loaded.links[0].follows.empty());
    EXPECT_EQ(loaded.links[1].follows, first);
    EXPECT_EQ(loaded.links[2].follows, first);
    EXPECT_EQ(Outcomes(loaded.records[2]), std::vector<std::string>{"dora=zugestellt"});

    test::RunLater([] {
        EXPECT_EQ(TableRowCount(kSentTable), 1);
        EXPECT_EQ(TableCell(kSentTable, 0, kSentDeliveredColumn), "4 von 4");
        EXPECT_EQ(TableRowCount(kSentAttemptTable), 3);
        EXPECT_FALSE(IsControlEnabled(kSentRestButton));
        test::ClickControl(kSentCloseButton);
    });
    Command(kSentMessagesCommand);
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
}

// After "Rest eintragen", the next send continues the message as long as
// subject and message are that message's; names may be added. Another
// subject or text, or "Rücksetzen", makes it a new message.
TEST_F(SentLogAppTest, AFollowUpIsANewMessageOnceSubjectOrTextChange) {
    const struct {
        const char* name;
        std::function<void()> change;
        bool continues;
    } cases[] = {
        {"a name added", [] { test::TypeInto(kRecipientField, "erik;"); }, true},
        {"another subject", [] { test::TypeInto(kSubjectField, "!"); }, false},
        {"another text", [] { test::TypeInto(kMessageArea, "!"); }, false},
        {"Ruecksetzen",
         [this] {
             test::ClickControl(kResetButton);
             ASSERT_TRUE(Pump());
             test::TypeInto(kRecipientField, "unbekannt;");
             test::TypeInto(kSubjectField, "Kriegsrat");
             test::TypeInto(kMessageArea, "Heute Abend");
         },
         false},
    };
    PhpWebServer web; // refuses "unbekannt" by name
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    for (const auto& c : cases) {
        std::filesystem::remove(std::string(kSentLogFileName));
        SetText(kRecipientField, "anna;unbekannt");
        SetText(kSubjectField, "Kriegsrat");
        SetText(kMessageArea, "Heute Abend");
        ASSERT_TRUE(Pump());
        {
            MessageBoxWatcher boxes("Rest eintragen");
            PressSend();
        }
        ASSERT_EQ(GetText(kRecipientField), "unbekannt;") << c.name;
        c.change();
        ASSERT_TRUE(Pump());
        {
            MessageBoxWatcher boxes;
            PressSend();
        }
        const SentLogLoad loaded = LoadSentLog();
        ASSERT_EQ(loaded.links.size(), 2u) << c.name;
        EXPECT_EQ(loaded.links[1].follows, c.continues ? loaded.links[0].number : Text()) << c.name;
        EXPECT_EQ(web.TakeRequests().size(), c.continues ? 4u : 3u) << c.name;
    }
}

// A send that a kill cut short (its record has no end) is told on the next
// start, once; "Rest eintragen" replaces the restored draft's recipients with
// the ones that got no request, never the ones already served nor the one
// whose outcome is unknown.
TEST_F(SentLogAppTest, TheNextStartTellsOfAnInterruptedSendOnce) {
    Compose("p0;p1;p2;p3;p4;p5", "Betreff", "Text");
    {
        SentLogRecording recording;
        SentRecord opened{Now(), "Betreff", "Text", "", {}};
        for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5"})
            opened.recipients.push_back({name, RecipientOutcome::NotSent, {}});
        ASSERT_TRUE(recording.Begin(opened).saved.ok);
        for (std::size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(recording.Note(i, {"", RecipientOutcome::Delivered, ""}).ok);
        ASSERT_TRUE(recording.Note(4, {"", RecipientOutcome::Unknown, ""}).ok);
    }
    {
        MessageBoxWatcher boxes("Rest eintragen");
        CloseAndStartAgain();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(
            boxes.seen()[0].text,
            QString::fromUtf8("Die letzte Sendung wurde unterbrochen: an 4 von 6 Empfängern zugestellt."));
        EXPECT_TRUE(boxes.seen()[0].buttons.contains("Rest eintragen"));
    }
    EXPECT_EQ(GetText(kRecipientField), "p5;");
    // The next send continues the interrupted one's message.
    ASSERT_TRUE(program.continued);
    EXPECT_EQ(*program.continued, (SentMessageLink{LoadSentLog().links.at(0).number, "Betreff", "Text"}));
    EXPECT_FALSE(program.continued->first.empty());

    MessageBoxWatcher boxes;
    CloseAndStartAgain();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(GetText(kRecipientField), "p5;");
    EXPECT_TRUE(LoadSentLog().unfinished.empty());
}

// Every recipient of a finished send is recorded as it went, and the send
// is not told again on the next start.
TEST_F(SentLogAppTest, AFinishedSendIsNotToldAsInterrupted) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    Compose("anna;bert", "Betreff", "Text");
    {
        MessageBoxWatcher boxes;
        PressSend();
    }
    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_TRUE(loaded.unfinished.empty());
    EXPECT_EQ(Outcomes(loaded.records[0]), (std::vector<std::string>{"anna=zugestellt", "bert=zugestellt"}));
    MessageBoxWatcher boxes;
    CloseAndStartAgain();
    EXPECT_TRUE(boxes.seen().empty());
}

// A full disk during a send, with 905 sends in the log: the send is not
// recorded, the box names the full disk, and the log is as it was. Once
// there is room again, the next two sends are recorded and both outlive
// the tidy at the program's end.
class FullDiskSendTest : public SentLogAppTest {
  protected:
    void PrepareFolder() override {
        disk_.emplace(std::filesystem::current_path() / "klein", "1m");
        if (!disk_->Mounted())
            return;
        std::filesystem::current_path(disk_->Path());
        std::string seeded;
        for (std::int64_t n = 1; n <= 905; ++n)
            seeded += SentLogEntry({n, "alt", "Text", "", {{"anna", RecipientOutcome::Delivered, ""}}});
        std::ofstream(std::string(kSentLogFileName), std::ios::binary) << seeded;
    }
    void TearDown() override {
        SentLogAppTest::TearDown();
        disk_.reset();
    }

    void Send(const Text& subject) {
        SetText(kRecipientField, "anna;bert");
        SetText(kSubjectField, subject);
        // Longer than what is left of the log's last page.
        SetText(kMessageArea, Text(6000, 'x'));
        ASSERT_TRUE(Pump());
        program.draft->SaveNow();
        PressSend();
    }

    std::optional<SmallDisk> disk_;
};

TEST_F(FullDiskSendTest, LosesNoRecordAndNamesTheFullDisk) {
    if (!disk_->Mounted())
        GTEST_SKIP() << disk_->Failure();
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    const std::string before = test_support::ReadFile(std::string(kSentLogFileName));
    {
        MessageBoxWatcher boxes;
        ASSERT_TRUE(disk_->Fill());
        Send("voll");
        disk_->Free();
        // The draft's own save may fail meanwhile too, with its own box.
        const auto logBox = std::find_if(boxes.seen().begin(), boxes.seen().end(), [](const auto& box) {
            return box.text.contains("gesendeten Nachrichten");
        });
        ASSERT_NE(logBox, boxes.seen().end());
        EXPECT_EQ(logBox->title, "Fehler");
        EXPECT_TRUE(logBox->text.contains(QString::fromUtf8("Der Datenträger ist voll.")))
            << logBox->text.toStdString();
    }
    EXPECT_EQ(test_support::ReadFile(std::string(kSentLogFileName)), before);

    for (const char* subject : {"A", "B"}) {
        MessageBoxWatcher boxes;
        Send(subject);
        EXPECT_EQ(boxes.seen().size(), 1u) << subject;
    }
    ASSERT_TRUE(TidySentLog().ok);
    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), kKeptSentLogEntries);
    EXPECT_EQ(records[records.size() - 2].subject, "A");
    EXPECT_EQ(records.back().subject, "B");
    EXPECT_EQ(records.front().sentAt, 905 + 3 - static_cast<std::int64_t>(kKeptSentLogEntries));
}

// A step that the full disk refuses midway takes back what the send had
// written; once the disk has room again, the send is recorded whole at its
// end, under its own number, with nothing to tell but the server's line.
TEST_F(FullDiskSendTest, AStepRefusedMidwayIsMadeGoodByAWholeEntryAtTheEnd) {
    if (!disk_->Mounted())
        GTEST_SKIP() << disk_->Failure();
    std::filesystem::remove(std::string(kSentLogFileName));
    constexpr int kRecipients = 99;
    ScriptedHttpServer server([this](int i) {
        // Full from the second reply on: the steps soon need a page the
        // disk no longer has. Room again before the last reply.
        if (i == 1)
            disk_->Fill();
        else if (i == kRecipients - 1)
            disk_->Free();
        return ScriptedReply{{Success()}};
    });
    SendTo(server.Port());
    QString names;
    std::vector<std::string> delivered;
    for (int i = 0; i < kRecipients; ++i) {
        names += QString("p%1;").arg(i);
        delivered.push_back("p" + std::to_string(i) + "=zugestellt");
    }
    Compose(names, "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSend();
    disk_->Free();

    ASSERT_EQ(boxes.seen().size(), 1u) << boxes.seen().back().text.toStdString();
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(Outcomes(loaded.records[0]), delivered);
    EXPECT_TRUE(loaded.unfinished.empty());
    ASSERT_EQ(loaded.links.size(), 1u);
    EXPECT_FALSE(loaded.links[0].number.empty());
}

// A log the program cannot use is moved aside, the send is recorded in a new
// one, and a "Fehler" box after the server's says so.
TEST_F(SentLogAppTest, AnUnusableLogIsMovedAsideAndTheSendKept) {
    std::filesystem::create_directory(std::string(kSentLogFileName));
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    Compose("anna", "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSend();

    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[1].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[1].text.contains("sent_messages.old.log")) << boxes.seen()[1].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory("sent_messages.old.log"));
    EXPECT_EQ(LoadSentLog().records.size(), 1u);
}

} // namespace
} // namespace morvane
