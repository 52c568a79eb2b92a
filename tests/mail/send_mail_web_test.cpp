// The main paths of SendMail against a real web server: lighttpd with PHP
// decoding the query the way the game's server does.
#include "mail/send_mail.h"

#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace morvane {
namespace {

using test_support::LoggedMailRequest;
using test_support::LoopbackMailServer;
using test_support::PhpWebServer;

const Text kSuccess(kSuccessText);

class SendThroughWebServer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(web_.Running()) << web_.Error(); }

    SendOutcome Send(const Text& recipients, const Text& subject = "Betreff", const Text& message = "Hallo") {
        MailSubmission submission = AsTester(LoopbackMailServer(web_.Port()), recipients, message, subject);
        submission.sender.signature = signature_;
        return SendMail(submission, observer_);
    }

    // The "to" values the server got since the last call.
    std::vector<Text> SentTo() {
        std::vector<Text> to;
        for (const LoggedMailRequest& r : web_.TakeRequests())
            to.push_back(r.to);
        return to;
    }

    PhpWebServer web_;
    Text signature_;
    RecordingObserver observer_;
};

std::vector<Text> RecipientsOf(const SendOutcome& outcome) {
    std::vector<Text> recipients;
    for (const RecipientReply& r : outcome.replies)
        recipients.push_back(r.recipient);
    return recipients;
}

// Umlauts and query delimiters reach the server's script byte for byte, every
// recipient over the one kept-alive connection. The replies come in one piece
// each; a client that waited for more would sit out the 30 s reply wait.
TEST_F(SendThroughWebServer, DeliversEveryRecipientOverOneConnection) {
    const Text subject = "Gr\xFC\xDF"
                         "e & mehr = 100%";
    const Text message = "Hallo\r\nzusammen + \xE4\xF6\xFC ~*";
    const auto start = std::chrono::steady_clock::now();
    const SendOutcome outcome = Send("Anna;J\xF6rg;Bert", subject, message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const std::vector<LoggedMailRequest> got = web_.TakeRequests();
    ASSERT_EQ(got.size(), 3u);
    const Text to[] = {"Anna", "J\xF6rg", "Bert"};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].to, to[i]);
        EXPECT_EQ(got[i].fromId, "4711");
        EXPECT_EQ(got[i].password, "e8636ea013e682faf61f56ce1cb1ab5c");
        EXPECT_EQ(got[i].subject, subject);
        EXPECT_EQ(got[i].message, message);
        EXPECT_EQ(got[i].remotePort, got[0].remotePort) << "request " << i << " came over another connection";
    }
    EXPECT_EQ(outcome.message, kSuccess);
    EXPECT_EQ(outcome.recipientCount, 3);
    ASSERT_EQ(outcome.replies.size(), 3u);
    EXPECT_EQ(outcome.replies[2].replyLine, kSuccess);
    EXPECT_EQ(observer_.announced, (std::vector<std::string>{"0/3 Anna", "1/3 J\xF6rg", "2/3 Bert"}));
    EXPECT_EQ(observer_.repliesRead, (std::vector<int>{0, 1, 2}));
}

TEST_F(SendThroughWebServer, RecipientListRules) {
    struct Case {
        const char* name;
        Text recipients;
        std::vector<Text> sentTo;
    };
    const Case cases[] = {
        {"two names", "Anna;Bert", {"Anna", "Bert"}},
        {"final separator", "Anna;Bert;", {"Anna", "Bert"}},
        {"one name", "Anna", {"Anna"}},
        {"each name trimmed, inner spaces stay", "  Anna ; Kriegerin Mara  ", {"Anna", "Kriegerin Mara"}},
        {"leading spaces trimmed in a closed list", "  Anna;Bert;  ", {"Anna", "Bert"}},
        {"empty entries dropped", ";Anna;;  ;Bert;;", {"Anna", "Bert"}},
        {"a name again is dropped", "Anna;Bert; Anna ;Bert", {"Anna", "Bert"}},
        {"the same name in other letters is another name", "Anna;anna", {"Anna", "anna"}},
        {"a comma is part of the name",
         "Eisenfaust, Grimbart; L\xFCmmel",
         {"Eisenfaust, Grimbart", "L\xFCmmel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SendOutcome outcome = Send(c.recipients);
        EXPECT_EQ(SentTo(), c.sentTo);
        EXPECT_EQ(outcome.message, kSuccess);
        EXPECT_EQ(outcome.recipientCount, static_cast<int>(c.sentTo.size()));
    }
    // No name at all: refused before any connection.
    for (const Text recipients : {"", "   ", ";", " ; ;; "}) {
        SCOPED_TRACE("'" + recipients + "'");
        const SendOutcome outcome = Send(recipients);
        EXPECT_TRUE(SentTo().empty());
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.message, kNoRecipientText);
    }
}

TEST_F(SendThroughWebServer, SignatureBlockIsAddedOnceForEveryRecipient) {
    struct Case {
        Text signature;
        Text sentMessage;
    };
    const Case cases[] = {
        {"", "Hallo"},
        {"Gru\xDF\r\nAnna", "Hallo\r\n___________________________________\r\nGru\xDF\r\nAnna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        signature_ = c.signature;
        Send("Bert;Carl", "Betreff", "Hallo");
        const std::vector<LoggedMailRequest> got = web_.TakeRequests();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].message, c.sentMessage);
        EXPECT_EQ(got[1].message, c.sentMessage);
    }
}

// A reply line that is not the success text (an error text, nothing, a line
// break at the end, an HTTP error status) refuses that recipient and the
// send goes on; a second one right after it ends the send. The box is headed
// by the last refusal's line, or by the count when the last one got it.
TEST_F(SendThroughWebServer, OneRefusalIsPassedTwoInARowEndTheSend) {
    struct Case {
        Text recipients;
        Text message;
        std::vector<Text> sentTo;
    };
    const Case cases[] = {
        {"Anna;unbekannt;Bert", DeliveredToText(2, 3), {"Anna", "unbekannt", "Bert"}},
        {"Anna;stumm;Bert", DeliveredToText(2, 3), {"Anna", "stumm", "Bert"}},
        {"zeilenende;Anna", DeliveredToText(1, 2), {"zeilenende", "Anna"}},
        {"Anna;fehler404;Bert", DeliveredToText(2, 3), {"Anna", "fehler404", "Bert"}},
        // its body's last line is the success text, but the status decides
        {"fehler500;Anna", DeliveredToText(1, 2), {"fehler500", "Anna"}},
        {"Anna;unbekannt", "Empf\xE4nger unbekannt", {"Anna", "unbekannt"}},
        // a name the server does not know never counts toward the stop
        {"unbekannt;fehler404;Anna", DeliveredToText(1, 3), {"unbekannt", "fehler404", "Anna"}},
        {"fehler404;fehler500;Anna", "500 Internal Server Error", {"fehler404", "fehler500"}},
        // spaces before the success text still count, and are shown
        {"Anna;leerzeichen", "   " + kSuccess, {"Anna", "leerzeichen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipients);
        const SendOutcome outcome = Send(c.recipients);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(SentTo(), c.sentTo);
        EXPECT_EQ(RecipientsOf(outcome), c.sentTo);
    }
}

TEST_F(SendThroughWebServer, CancelStopsBeforeTheNextRequest) {
    observer_.cancelAt = 1;
    const SendOutcome outcome = Send("Anna;Bert;Carl");
    EXPECT_EQ(SentTo(), std::vector<Text>{"Anna"});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(RecipientsOf(outcome), std::vector<Text>{"Anna"});
    EXPECT_EQ(outcome.message, "Senden abgebrochen.\nDie Nachricht wurde an 1 von 3 Empf\xE4"
                               "ngern gesendet.");
}

} // namespace
} // namespace morvane
