// "Absenden" keeps what it sent: every send that made a request is in the log
// of sent messages when its box shows, with each recipient's outcome,
// follow-ups name the send they continue, and the next start tells of a
// send a kill cut short.
#include "send_test.h"

#include "app/interrupted_send.h"
#include "dialogs/sent_record_texts.h"
#include "storage/sent_log.h"
#include "storage/sent_message.h"
#include "tests/support/child_process.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/sent_outcomes.h"
#include "tests/support/small_disk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::SendStopper;
using namespace test_support;

using SentLogAppTest = test::SendTest;

const QString kRest = QStringLiteral("Rest eintragen");

std::string Success() {
    return ContentLengthReply("Nachricht erfolgreich versendet");
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The box of an interrupted send, over `parent`, and the rest it handed on.
std::optional<InterruptedSendRest> Announce(QWidget* parent) {
    std::optional<InterruptedSendRest> taken;
    AnnounceInterruptedSend(parent, [&taken](const InterruptedSendRest& rest) { taken = rest; });
    return taken;
}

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
    SendTo(server.Port());
    profile.signature = "Chef";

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
    Send("anna;bert;carl", "Betreff", "Hallo\r\nihr");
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
// after it as delivered; the log lists the names as they were sent. What
// "Rest eintragen" of the box hands back is what the log's rest is, as
// "Gesendete Nachrichten" offers it.
TEST_F(SentLogAppTest, ARefusalInTheMiddleIsLoggedAndTheRestIsTheLogsRest) {
    // anna and carl get it, bert is refused, dora and erik too, which ends
    // the send before fritz.
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{
            {ContentLengthReply(i == 0 || i == 2 ? "Nachricht erfolgreich versendet" : "Nein")}};
    });
    SendTo(server.Port());
    MessageBoxWatcher boxes(kRest);
    const SendReport report = Send(" anna ;bert;;carl;dora;erik;fritz");

    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(
        Outcomes(records[0]),
        (std::vector<std::string>{"anna=zugestellt", "bert=abgelehnt:Nein", "carl=zugestellt",
                                  "dora=abgelehnt:Nein", "erik=abgelehnt:Nein", "fritz=nicht gesendet"}));
    EXPECT_EQ(report.enterRecipients, Text("fritz;bert;dora;erik;"));
    EXPECT_EQ(RestRecipients(records[0]), *report.enterRecipients);
}

TEST_F(SentLogAppTest, ARecipientInFlightWhenStoppedIsUnknown) {
    ScriptedHttpServer server([](int i) {
        return i == 0 ? ScriptedReply{{Success()}} : TricklingReply(Success(), std::chrono::milliseconds(50));
    });
    SendTo(server.Port());
    SendStopper stopper([&server] { return server.Requests().size() >= 2; });
    MessageBoxWatcher boxes;
    Send("anna;bert;carl");

    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Outcomes(records[0]),
              (std::vector<std::string>{"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet"}));
    EXPECT_TRUE(LoadSentLog().unfinished.empty());
}

// No request, no record: nothing left the program.
TEST_F(SentLogAppTest, ASendThatMadeNoRequestIsNotLogged) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred += QString("x%1;").arg(i);
    const struct {
        const char* name;
        SenderProfile profile;
        QString recipients;
    } cases[] = {
        {"no profile", {}, "anna;bert"},
        {"a character beyond cp1252", {"4711", "geheim", "1", ""}, QStringLiteral("anna;b\u4E2Drt")},
        {"over the spam limit", {"4711", "geheim", "1", ""}, hundred},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile = c.profile;
        MessageBoxWatcher boxes;
        Send(c.recipients);
        EXPECT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(LoadSentLog().state, SentLogState::Missing);
    }
    EXPECT_TRUE(server.Requests().empty());
}

// A message takes three sends: the first answered with OK, the next started
// from the log's rest (as "Gesendete Nachrichten" starts one), the last from
// the box's "Rest eintragen". The log links the follow-ups to the first
// send, and groups them into one message that reached everyone.
TEST_F(SentLogAppTest, FollowUpsJoinTheirMessageInTheLog) {
    // Sends go to anna, bert, carl, dora; then bert, dora; then dora.
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{
            {i == 1 || i == 3 || i == 5 ? ContentLengthReply("Empf\xE4nger unbekannt") : Success()}};
    });
    SendTo(server.Port());
    {
        MessageBoxWatcher boxes; // OK: no rest taken from this box
        EXPECT_FALSE(Send("anna;bert;carl;dora", "Kriegsrat", "Heute Abend").enterRecipients);
    }
    EXPECT_FALSE(continued);
    SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    const Text first = loaded.links[0].number;
    ASSERT_FALSE(first.empty());
    continued = SentMessageLink{first, "Kriegsrat", "Heute Abend"};
    std::optional<Text> rest;
    {
        MessageBoxWatcher boxes(kRest);
        rest = Send(QString::fromLatin1(RestRecipients(loaded.records[0])), "Kriegsrat", "Heute Abend")
                   .enterRecipients;
    }
    ASSERT_EQ(rest, Text("dora;"));
    EXPECT_EQ(continued, (SentMessageLink{first, "Kriegsrat", "Heute Abend"}));
    {
        MessageBoxWatcher boxes;
        EXPECT_TRUE(Send(QString::fromLatin1(*rest), "Kriegsrat", "Heute Abend").allConfirmed);
    }

    loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 3u);
    EXPECT_TRUE(loaded.links[0].follows.empty());
    EXPECT_EQ(loaded.links[1].follows, first);
    EXPECT_EQ(loaded.links[2].follows, first);
    EXPECT_EQ(Outcomes(loaded.records[2]), std::vector<std::string>{"dora=zugestellt"});
    const std::vector<SentMessage> messages = GroupSentMessages(loaded.records, loaded.links);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].sends.size(), 3u);
    EXPECT_EQ(DeliveredText(messages[0].combined), "4 von 4");
}

// After "Rest eintragen", the next send continues the message as long as
// subject and message are that message's; names may be added. Another
// subject or text makes it a new message, and the link goes.
TEST_F(SentLogAppTest, AFollowUpIsANewMessageOnceSubjectOrTextChange) {
    const struct {
        const char* name;
        const char* recipients;
        Text subject;
        Text message;
        bool continues;
    } cases[] = {
        {"a name added", "unbekannt;erik;", "Kriegsrat", "Heute Abend", true},
        {"another subject", "unbekannt;", "Kriegsrat!", "Heute Abend", false},
        {"another text", "unbekannt;", "Kriegsrat", "Heute Abend!", false},
    };
    PhpWebServer web; // refuses "unbekannt" by name
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(std::string(kSentLogFileName));
        continued.reset();
        delivered = {};
        {
            MessageBoxWatcher boxes(kRest);
            ASSERT_EQ(Send("anna;unbekannt", "Kriegsrat", "Heute Abend").enterRecipients, Text("unbekannt;"));
        }
        ASSERT_TRUE(continued);
        {
            MessageBoxWatcher boxes;
            Send(c.recipients, c.subject, c.message);
        }
        const SentLogLoad loaded = LoadSentLog();
        ASSERT_EQ(loaded.links.size(), 2u);
        EXPECT_EQ(loaded.links[1].follows, c.continues ? loaded.links[0].number : Text());
        EXPECT_EQ(continued.has_value(), c.continues);
        EXPECT_EQ(web.TakeRequests().size(), c.continues ? 4u : 3u);
    }
}

// A send that a kill cut short (its record has no end) is told on the next
// start, once; "Rest eintragen" hands back the ones that got no request,
// never the ones already served nor the one whose outcome is unknown, and
// the message the next send continues.
TEST_F(SentLogAppTest, TheNextStartTellsOfAnInterruptedSendOnce) {
    {
        SentLogRecording recording;
        SentRecord opened{Now(), "Betreff", "Text", "", {}};
        for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5"})
            opened.recipients.push_back({name, RecipientOutcome::NotSent, {}});
        ASSERT_TRUE(recording.Begin(opened).saved.ok);
        for (std::size_t i = 0; i < 5; ++i)
            ASSERT_TRUE(recording.Request(i).ok);
        for (std::size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(recording.Note(i, {"", RecipientOutcome::Delivered, ""}).ok);
    }
    const struct {
        const char* name;
        QString press;
        bool taken;
    } answers[] = {{"OK", {}, false}, {"Rest eintragen", kRest, true}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        // Told again: the first answer was given on a copy of the log.
        const std::string log = ReadFile(std::string(kSentLogFileName));
        MessageBoxWatcher boxes(answer.press);
        const std::optional<InterruptedSendRest> rest = Announce(&window);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Sendung unterbrochen");
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral("Die letzte Sendung wurde unterbrochen: an 4 von 6 Empfängern zugestellt."));
        EXPECT_TRUE(boxes.seen()[0].details.startsWith("Betreff: Betreff\np0: zugestellt\n"))
            << boxes.seen()[0].details.toStdString();
        EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
        ASSERT_EQ(rest.has_value(), answer.taken);
        if (rest) {
            EXPECT_EQ(rest->recipients, "p5;");
            EXPECT_EQ(rest->link, (SentMessageLink{LoadSentLog().links.at(0).number, "Betreff", "Text"}));
            EXPECT_FALSE(rest->link.first.empty());
        } else {
            std::ofstream(std::string(kSentLogFileName), std::ios::binary | std::ios::trunc) << log;
        }
    }
    MessageBoxWatcher boxes;
    EXPECT_FALSE(Announce(&window));
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_TRUE(LoadSentLog().unfinished.empty());
}

// Every recipient of a finished send is recorded as it went, and the send
// is not told as interrupted.
TEST_F(SentLogAppTest, AFinishedSendIsNotToldAsInterrupted) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    {
        MessageBoxWatcher boxes;
        Send("anna;bert");
    }
    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_TRUE(loaded.unfinished.empty());
    EXPECT_EQ(Outcomes(loaded.records[0]), (std::vector<std::string>{"anna=zugestellt", "bert=zugestellt"}));
    MessageBoxWatcher boxes;
    EXPECT_FALSE(Announce(&window));
    EXPECT_TRUE(boxes.seen().empty());
}

// A log the program cannot use is moved aside, the send is recorded in a new
// one, and a "Fehler" box after the server's says so.
TEST_F(SentLogAppTest, AnUnusableLogIsMovedAsideAndTheSendKept) {
    std::filesystem::create_directory(std::string(kSentLogFileName));
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    MessageBoxWatcher boxes;
    Send("anna");

    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[1].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[1].text.contains("sent_messages.old.log")) << boxes.seen()[1].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory("sent_messages.old.log"));
    EXPECT_EQ(LoadSentLog().records.size(), 1u);
}

// The log on a small disk of its own, with 905 sends in it.
class FullDiskSendTest : public SentLogAppTest {
  protected:
    void SetUp() override {
        SentLogAppTest::SetUp();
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

    // Longer than what is left of the log's last page.
    void SendLong(const Text& subject) { Send("anna;bert", subject, Text(6000, 'x')); }

    std::optional<SmallDisk> disk_;
};

// A disk full before the send: no request goes out unrecorded. The one box
// says why and that no one got the message, and the log is as it was. Once
// there is room again, the next two sends are recorded and both outlive the
// tidy at the program's end.
TEST_F(FullDiskSendTest, SendsNothingUnrecordedAndNamesTheFullDisk) {
    if (!disk_->Mounted())
        GTEST_SKIP() << disk_->Failure();
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    const std::string before = ReadFile(std::string(kSentLogFileName));
    {
        MessageBoxWatcher boxes;
        ASSERT_TRUE(disk_->Fill());
        SendLong("voll");
        disk_->Free();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.contains("gesendeten Nachrichten"))
            << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Der Datenträger ist voll.")))
            << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("an 0 von 2 Empfängern gesendet")))
            << boxes.seen()[0].text.toStdString();
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(ReadFile(std::string(kSentLogFileName)), before);

    for (const char* subject : {"A", "B"}) {
        MessageBoxWatcher boxes;
        SendLong(subject);
        EXPECT_EQ(boxes.seen().size(), 1u) << subject;
    }
    EXPECT_EQ(server.Requests().size(), 4u);
    ASSERT_TRUE(TidySentLog().ok);
    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), kKeptSentLogEntries);
    EXPECT_EQ(records[records.size() - 2].subject, "A");
    EXPECT_EQ(records.back().subject, "B");
    EXPECT_EQ(records.front().sentAt, 905 + 3 - static_cast<std::int64_t>(kKeptSentLogEntries));
}

// A disk that fills midway: the send stops at the first entry it refuses,
// so that no request goes out unrecorded; the box says why and who got the
// message, the entries already written stay, and the log (as the next start
// reads it) holds every recipient that got a request as served or as
// unknown, and no other.
TEST_F(FullDiskSendTest, FillingMidwayStopsTheSendAndKeepsWhatWasRecorded) {
    if (!disk_->Mounted())
        GTEST_SKIP() << disk_->Failure();
    std::filesystem::remove(std::string(kSentLogFileName));
    constexpr int kRecipients = 99;
    ScriptedHttpServer server([this](int i) {
        // Full from the second reply on: the entries soon need a page the
        // disk no longer has.
        if (i == 1)
            disk_->Fill();
        return ScriptedReply{{Success()}};
    });
    SendTo(server.Port());
    QString names;
    for (int i = 0; i < kRecipients; ++i)
        names += QString("p%1;").arg(i);
    MessageBoxWatcher boxes;
    Send(names, "Betreff", Text(3000, 'x'));
    const std::size_t requests = server.Requests().size();
    disk_->Free();

    ASSERT_GE(requests, 2u);
    ASSERT_LT(requests, static_cast<std::size_t>(kRecipients)) << "the send went on over a full disk";
    ASSERT_EQ(boxes.seen().size(), 1u) << boxes.seen().back().text.toStdString();
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    const QString text = boxes.seen()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Der Datenträger ist voll."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("an %1 von 99 Empfängern gesendet").arg(requests)))
        << text.toStdString();

    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    const std::vector<SentRecipient>& recorded = loaded.records[0].recipients;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(recorded[i].name);
        if (i < requests)
            EXPECT_TRUE(recorded[i].outcome == RecipientOutcome::Delivered ||
                        recorded[i].outcome == RecipientOutcome::Unknown);
        else
            EXPECT_EQ(recorded[i].outcome, RecipientOutcome::NotSent);
    }
    EXPECT_EQ(recorded[0].outcome, RecipientOutcome::Delivered);
}

} // namespace
} // namespace morvane
