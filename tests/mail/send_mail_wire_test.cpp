// SendMail against a scripted loopback server, for what the program makes of
// the bytes on the wire: which status line counts, a reply cut off inside its
// head, a head too long, a redirect to https, a reconnect that fails midway,
// and a long request that the server takes in slowly.
#include "mail/send_mail.h"

#include "mail/mail_connection.h"
#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test_support::Chunk;
using test_support::ContentLengthReply;
using test_support::LoopbackMailServer;
using test_support::ReadPace;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

const std::string kSuccessBody = "OK\r\nNachricht erfolgreich versendet";

SendOutcome SendTo(const MailServer& server, const Text& recipients, const Text& message = "Hallo") {
    RecordingObserver observer;
    return SendAsTester(server, recipients, observer, message);
}

SendOutcome SendTo(int port, const Text& recipients) {
    return SendTo(LoopbackMailServer(port), recipients);
}

// The status is the one libcurl read from the final status line, and the
// reason phrase is shown only from that same line: neither a trailer that
// looks like a status line nor an interim head decides, and a body ending in
// the success text does not make an error status a success.
TEST(SendMailWire, TheFinalStatusLineDecides) {
    struct Case {
        const char* name;
        std::string reply;
        Text shown;
    };
    const Case cases[] = {
        {"two spaces before the code",
         "HTTP/1.1  500 Internal Server Error\r\nContent-Length: " + std::to_string(kSuccessBody.size()) +
             "\r\n\r\n" + kSuccessBody,
         "500 Internal Server Error"},
        {"chunked 500 with a trailer like a status line",
         "HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk(kSuccessBody) +
             "0\r\nHTTP/1.1: 200 OK\r\n\r\n",
         "500 Internal Server Error"},
        {"interim 100 before a 404",
         "HTTP/1.1 100 Continue\r\n\r\n" + ContentLengthReply(kSuccessBody, "404 Not Found"),
         "404 Not Found"},
        {"no reason phrase", ContentLengthReply(kSuccessBody, "503"), "503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int) { return ScriptedReply{{c.reply}}; });
        // Two refusals in a row end the send before Carl.
        const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
        EXPECT_EQ(outcome.message, c.shown);
        EXPECT_EQ(ConfirmedCount(outcome), 0);
        ASSERT_EQ(outcome.replies.size(), 2u);
        EXPECT_EQ(outcome.replies[0].delivery, Delivery::Answered);
        EXPECT_EQ(outcome.replies[1].delivery, Delivery::Answered);
        EXPECT_EQ(server.Requests().size(), 2u);
    }
}

// A reply that ends inside its head, or whose head is longer than the
// program takes, is no reply: the recipient is listed as having got none.
// A head just under the limit is read as usual.
TEST(SendMailWire, AReplyHeadMustBeWholeAndNotTooLong) {
    const auto padded = [](size_t headBytes) {
        std::string headers;
        for (int i = 0; headers.size() + 100 < headBytes; ++i)
            headers += "X-Pad-" + std::to_string(i) + ": " + std::string(80, 'p') + "\r\n";
        return ContentLengthReply(kSuccessBody, "200 OK", headers);
    };
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool answered;
        Breakdown breakdown = Breakdown::None;
    };
    const Case cases[] = {
        {"cut off after a header line",
         {{"HTTP/1.1 200 OK\r\nX-A: b\r\n"}, true},
         false,
         Breakdown::ReplyCut},
        {"cut off after the status line", {{"HTTP/1.1 200 OK\r\n"}, true}, false, Breakdown::ReplyCut},
        {"head over 64 KiB", {{padded(kReplyHeadLimit + 4096)}}, false, Breakdown::ReplyTooLarge},
        {"head under 64 KiB", {{padded(kReplyHeadLimit - 4096)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int) { return c.reply; });
        const SendOutcome outcome = SendTo(server.Port(), "Anna");
        ASSERT_EQ(outcome.replies.size(), 1u);
        EXPECT_EQ(outcome.replies[0].delivery, c.answered ? Delivery::Answered : Delivery::NoReply);
        EXPECT_EQ(outcome.replies[0].confirmed, c.answered);
        EXPECT_EQ(outcome.message, c.answered ? Text(kSuccessText) : TransportFailureText(c.breakdown));
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

// Over http, a redirect to an https address is explained in one sentence
// that names HTTPS and the build setting; no redirect is followed. Other
// redirects keep the plain status line.
TEST(SendMailWire, ARedirectToHttpsIsExplainedAndNotFollowed) {
    struct Case {
        std::string status;
        std::string location;
        bool explained;
    };
    const Case cases[] = {
        {"301 Moved Permanently", "Location: https://www.morvane.example/send_mail.php", true},
        {"302 Found", "Location: https://www.morvane.example/send_mail.php", true},
        {"307 Temporary Redirect", "location: HTTPS://www.morvane.example/send_mail.php", true},
        {"308 Permanent Redirect", "Location: https://www.morvane.example/", true},
        {"303 See Other", "Location: https://www.morvane.example/send_mail.php", false},
        {"301 Moved Permanently", "Location: http://www.morvane.example/neu.php", false},
        {"301 Moved Permanently", "Location: /https://x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " " + c.location);
        ScriptedHttpServer server([&](int) {
            return ScriptedReply{{ContentLengthReply(kSuccessBody, c.status, c.location + "\r\n")}};
        });
        const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
        EXPECT_EQ(outcome.message, c.status);
        if (c.explained) {
            EXPECT_EQ(outcome.advice, kHttpsRequiredText);
            EXPECT_NE(outcome.advice.find("HTTPS"), Text::npos);
        } else {
            EXPECT_TRUE(outcome.advice.empty()) << outcome.advice;
        }
        EXPECT_EQ(ConfirmedCount(outcome), 0);
        EXPECT_EQ(server.Requests().size(), 2u);
        EXPECT_EQ(server.Connections(), 1);
    }
}

// The server closes after every reply and then stops listening: the
// reconnect for Bert fails, and the box says that Anna got the message.
TEST(SendMailWire, AFailedReconnectSaysWhoGotTheMessage) {
    ScriptedHttpServer server([](int) {
        ScriptedReply reply{{kSuccessReply}, true};
        reply.stopListening = true;
        return reply;
    });
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
    EXPECT_EQ(outcome.message, "Der Server kann zur Zeit nicht angesprochen werden.\n"
                               "Die Nachricht wurde an 1 von 3 Empf\xE4ngern gesendet.");
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_TRUE(outcome.replies[0].confirmed);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_FALSE(outcome.refused);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A long request taken in slowly is no silence: the wait for the reply
// counts only time in which nothing moves either way. The server here needs
// several times the reply wait to read the request, in small steps.
TEST(SendMailWire, ASlowlyReadRequestIsNoSilence) {
    if (!test_support::SystemCountsTcpBytes())
        GTEST_SKIP() << "this system does not say how far a request has gone out";
    constexpr auto kReplyWait = 500ms;
    const Text longMessage(900'000, 'a');
    ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; }, 1, ReadPace{8192, 10ms});
    MailServer mailServer = LoopbackMailServer(server.Port());
    mailServer.replyTimeout = kReplyWait;
    const auto start = std::chrono::steady_clock::now();
    const SendOutcome outcome = SendTo(mailServer, "Anna", longMessage);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.message, kSuccessText);
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_TRUE(outcome.replies[0].confirmed);
    // Otherwise the request went out faster than the wait, and this proved
    // nothing.
    EXPECT_GT(took, 2 * kReplyWait);
}

} // namespace
} // namespace morvane
