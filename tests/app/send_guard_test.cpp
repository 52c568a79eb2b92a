// No message twice by mistake: before "Absenden" sends a subject and text to
// recipients the log shows as reached by it, it asks, naming how many and
// when; "Nur an die übrigen" sends to the others alone as a follow-up,
// "Trotzdem an alle" to everyone, "Abbrechen" (the default) to no one.
#include "send_test.h"

#include "storage/sent_log.h"
#include "storage/sent_message.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QDateTime>

#include <algorithm>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::Unicode;
using namespace test_support;

using SendGuardTest = test::SendTest;

// "(zuletzt am 02.01.2027 um 20:15)" for the latest send in the log.
QString LastSentWords() {
    std::int64_t last = 0;
    for (const SentRecord& record : LoadSentLog().records)
        last = std::max(last, record.sentAt);
    return QStringLiteral("(zuletzt am ") +
           QDateTime::fromSecsSinceEpoch(last).toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm")) +
           QStringLiteral(")");
}

std::vector<Text> SentTo(PhpWebServer& web) {
    std::vector<Text> to;
    for (const LoggedMailRequest& request : web.TakeRequests())
        to.push_back(request.to);
    return to;
}

// Sixteen players, of whom the first sends reached twelve: 12 names, then
// four the server refused ("unbekannt") or that were added since.
class TribeTest : public SendGuardTest {
  protected:
    void SetUp() override {
        SendGuardTest::SetUp();
        ASSERT_TRUE(web_.Running()) << web_.Error();
        SendTo(web_.Port());
        for (int i = 1; i <= 12; ++i) {
            reached_ += 'p';
            reached_ += std::to_string(i);
            reached_ += ';';
        }
        MessageBoxWatcher boxes;
        ASSERT_TRUE(Send(QString::fromLatin1(reached_), "Kriegsrat", "Heute Abend").allConfirmed);
        ASSERT_EQ(SentTo(web_).size(), 12u);
    }

    QString Tribe() const { return QString::fromLatin1(reached_) + QStringLiteral("unbekannt;q1;q2;q3"); }

    PhpWebServer web_;
    Text reached_; // p1;...;p12;
};

TEST_F(TribeTest, AsksNamingHowManyHaveItAndWhenWithAbbrechenAsTheWayOut) {
    MessageBoxWatcher boxes; // answers as Escape does
    const SendReport report = Send(Tribe(), "Kriegsrat", "Heute Abend");
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Nachricht schon gesendet");
    EXPECT_EQ(box.text, Unicode("12 der 16 Empfänger haben diese Nachricht schon ") + LastSentWords() + ".");
    EXPECT_EQ(box.buttons, (QStringList{Unicode("Nur an die übrigen 4"), "Trotzdem an alle", "Abbrechen"}));
    EXPECT_TRUE(box.details.startsWith("p1\np2\n")) << box.details.toStdString();
    // Escape is "Abbrechen": nothing went out, nothing was recorded.
    EXPECT_TRUE(SentTo(web_).empty());
    EXPECT_EQ(LoadSentLog().records.size(), 1u);
    EXPECT_FALSE(report.allConfirmed);
    EXPECT_FALSE(report.enterRecipients);
}

TEST_F(TribeTest, OnlyTheOthersGetItAsAFollowUpOfThatMessage) {
    MessageBoxWatcher boxes(Unicode("Nur an die übrigen 4"));
    Send(Tribe(), "Kriegsrat", "Heute Abend");
    ASSERT_EQ(boxes.seen().size(), 2u); // the question, then the server's answer
    EXPECT_EQ(boxes.seen()[1].text, Unicode("Die Nachricht wurde an 3 von 4 Empfängern zugestellt.\n"
                                            "Abgelehnt: unbekannt (Empfänger unbekannt)"));
    EXPECT_EQ(SentTo(web_), (std::vector<Text>{"unbekannt", "q1", "q2", "q3"}));

    // One message in "Gesendete Nachrichten": 15 of the 16 have it.
    const SentLogLoad log = LoadSentLog();
    ASSERT_EQ(log.links.size(), 2u);
    EXPECT_EQ(log.links[1].follows, log.links[0].number);
    const std::vector<SentMessage> messages = GroupSentMessages(log.records, log.links);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(DeliveredCount(messages[0].combined), 15);
    EXPECT_EQ(messages[0].combined.recipients.size(), 16u);

    // The next time only "unbekannt" lacks it: 15 of 16.
    MessageBoxWatcher again;
    Send(Tribe(), "Kriegsrat", "Heute Abend");
    ASSERT_EQ(again.seen().size(), 1u);
    EXPECT_EQ(again.seen()[0].buttons,
              (QStringList{Unicode("Nur an die übrigen 1"), "Trotzdem an alle", "Abbrechen"}));
    EXPECT_TRUE(again.seen()[0].text.startsWith(Unicode("15 der 16 Empfänger haben")));
}

TEST_F(TribeTest, TrotzdemAnAlleSendsToEveryoneAsANewMessage) {
    MessageBoxWatcher boxes(QStringLiteral("Trotzdem an alle"));
    Send(Tribe(), "Kriegsrat", "Heute Abend");
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(SentTo(web_).size(), 16u);
    const SentLogLoad log = LoadSentLog();
    ASSERT_EQ(log.links.size(), 2u);
    EXPECT_EQ(log.links[1].follows, "");
}

TEST_F(TribeTest, AnotherSubjectOrTextOrOtherRecipientsAskNothing) {
    const struct {
        const char* name;
        QString recipients;
        Text subject;
        Text message;
    } cases[] = {
        {"another subject", "p1;p2", "Kriegsrat!", "Heute Abend"},
        {"another text", "p1;p2", "Kriegsrat", "Heute Abend."},
        {"none of them had it", "q1;q2", "Kriegsrat", "Heute Abend"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxWatcher boxes;
        EXPECT_TRUE(Send(c.recipients, c.subject, c.message).allConfirmed);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    }
}

// The sentence as it reads for one recipient, for one of several, and for
// all of them; when all have it, there are no others to send to.
TEST_F(SendGuardTest, TheQuestionReadsRightForOneAndForAll) {
    ScriptedHttpServer server(
        [](int) { return ScriptedReply{{ContentLengthReply("Nachricht erfolgreich versendet")}}; });
    SendTo(server.Port());
    {
        MessageBoxWatcher boxes;
        ASSERT_TRUE(Send("anna;bert").allConfirmed);
    }
    const struct {
        const char* name;
        QString recipients;
        QString text;
        QStringList buttons;
    } cases[] = {
        {"the one recipient",
         "anna",
         Unicode("Der Empfänger hat diese Nachricht schon "),
         {"Trotzdem an alle", "Abbrechen"}},
        {"all of them",
         "bert;anna",
         Unicode("Alle 2 Empfänger haben diese Nachricht schon "),
         {"Trotzdem an alle", "Abbrechen"}},
        {"one of two",
         "anna;carl",
         Unicode("1 der 2 Empfänger hat diese Nachricht schon "),
         {Unicode("Nur an die übrigen 1"), "Trotzdem an alle", "Abbrechen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxWatcher boxes(QStringLiteral("Abbrechen"));
        Send(c.recipients);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, c.text + LastSentWords() + ".");
        EXPECT_EQ(boxes.seen()[0].buttons, c.buttons);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

} // namespace
} // namespace morvane
