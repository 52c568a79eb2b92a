// SendMail against a scripted loopback server, for the exact request bytes
// and for the faults a real web server does not produce on demand.
#include "mail/send_mail.h"

#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test_support::Chunk;
using test_support::ChunkedReplyHead;
using test_support::ContentLengthReply;
using test_support::LoopbackMailServer;
using test_support::RefusingPort;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

const Text kSuccess(kSuccessText);
const std::string kSuccessReply = ContentLengthReply("OK\r\nNachricht erfolgreich versendet");

SendOutcome SendTo(int port, const Text& recipients, std::chrono::milliseconds replyTimeout = 30s,
                   RecordingObserver* observer = nullptr) {
    SenderProfile profile{"4711", "geheim", "1", ""};
    RecordingObserver own;
    MailServer server = LoopbackMailServer(port);
    server.replyTimeout = replyTimeout;
    return SendMail(profile, "4711", "geheim", recipients, "Betreff", "Hallo", server,
                    observer != nullptr ? *observer : own);
}

Text Repeat(std::string_view piece, int times) {
    Text text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The request is the absolute-form GET with Host as its only header, every
// value encoded (the user ID too, so a hand-edited one cannot add fields).
TEST(SendMailRequest, ExactBytes) {
    struct Case {
        Text userId;
        Text recipients;
        Text subject;
        Text message;
        std::string request;
    };
    const Case cases[] = {
        {"4711", "J\xF6rg \xC4",
         "Gr\xFC\xDF"
         "e & mehr",
         "Zeile1\r\nZeile2 100%",
         "GET http://www.morvane.example/send_mail.php?from_id=4711&password=e8636ea013e682faf61f56ce1cb1ab5c"
         "&to=J%F6rg+%C4&subject=Gr%FC%DFe+%26+mehr&message=Zeile1%0D%0AZeile2+100%25 HTTP/1.1\r\n"
         "Host: www.morvane.example\r\n\r\n"},
        {"47 11&to=x", "Anna;", "", "",
         "GET http://www.morvane.example/send_mail.php?from_id=47+11%26to%3Dx"
         "&password=e8636ea013e682faf61f56ce1cb1ab5c&to=Anna&subject=&message= HTTP/1.1\r\n"
         "Host: www.morvane.example\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
        SenderProfile profile{c.userId, "geheim", "1", ""};
        RecordingObserver observer;
        SendMail(profile, c.userId, "geheim", c.recipients, c.subject, c.message,
                 LoopbackMailServer(server.Port()), observer);
        EXPECT_EQ(server.Requests(), std::vector<std::string>{c.request});
    }
}

TEST(SendMailFaults, ServerNotThereAndBlankServerNumber) {
    RefusingPort nobody;
    for (const Text number : {"1", "", "   "}) {
        SCOPED_TRACE("server number '" + number + "'");
        SenderProfile profile{"4711", "geheim", number, ""};
        RecordingObserver observer;
        const SendOutcome outcome = SendMail(profile, "4711", "geheim", "Anna", "Betreff", "Hallo",
                                             LoopbackMailServer(nobody.Port()), observer);
        // a blank number becomes "1" in the profile even though the send failed
        EXPECT_EQ(profile.serverNumber, "1");
        EXPECT_EQ(outcome.message, kServerUnreachableText);
        EXPECT_TRUE(outcome.replies.empty());
    }
}

// 99 separators are sent; 100 are refused after a connection was opened and
// closed, unless the server cannot be reached at all.
TEST(SendMailFaults, SpamLimit) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
    RefusingPort nobody;

    const SendOutcome atLimit = SendTo(server.Port(), Repeat("Anna;", 99));
    EXPECT_EQ(atLimit.message, kSuccess);
    EXPECT_EQ(server.Requests().size(), 99u);
    EXPECT_EQ(server.Connections(), 1);

    const SendOutcome overLimit = SendTo(server.Port(), Repeat("Anna;", 99) + "Bert");
    EXPECT_EQ(overLimit.message, kSpamLimitText);
    EXPECT_TRUE(overLimit.replies.empty());
    EXPECT_TRUE(server.WaitForConnections(2, 2s)) << "no connection was opened for the check";
    EXPECT_EQ(server.Requests().size(), 99u);

    EXPECT_EQ(SendTo(nobody.Port(), Repeat("Anna;", 100)).message, kServerUnreachableText);
}

// A server that takes the request and never answers holds the send only for
// the reply wait; the user sees the unknown-error text and no one else gets
// a request. The windows are kept alive meanwhile.
TEST(SendMailFaults, ServerThatNeverAnswers) {
    ScriptedHttpServer server([](int) { return ScriptedReply{}; });
    RecordingObserver observer;
    const auto start = std::chrono::steady_clock::now();
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert", 300ms, &observer);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_EQ(outcome.message, kUnknownErrorText);
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_EQ(outcome.replies[0].replyLine, "");
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_GT(observer.waitingCalls, 0);
}

// However the server ends the connection after a reply, the next recipient
// gets its request over a new one.
TEST(SendMailFaults, ServerThatClosesAfterEveryReply) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"unannounced close", kSuccessReply},
        {"Connection: close",
         ContentLengthReply("OK\r\nNachricht erfolgreich versendet", "200 OK", "Connection: close\r\n")},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\n\r\nOK\r\nNachricht erfolgreich versendet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int) { return ScriptedReply{{c.reply}, true}; });
        const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
        EXPECT_EQ(outcome.message, kSuccess);
        EXPECT_EQ(outcome.replies.size(), 3u);
        EXPECT_EQ(server.Requests().size(), 3u);
        EXPECT_EQ(server.Connections(), 3);
    }
}

// Replies that come in several pieces, one of them chunked, are read whole
// and no byte of one is taken for the next.
TEST(SendMailFaults, ChunkedAndPiecewiseReplies) {
    const std::string second = ContentLengthReply("OK\r\nEmpf\xE4nger unbekannt");
    ScriptedHttpServer server([&](int i) {
        if (i == 0)
            return ScriptedReply{
                {ChunkedReplyHead(), Chunk("OK\r\nNachricht erfolg"), Chunk("reich versendet") + Chunk("")}};
        return ScriptedReply{
            {second.substr(0, 20), second.substr(20, second.size() - 30), second.substr(second.size() - 10)}};
    });
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
    ASSERT_EQ(outcome.replies.size(), 2u);
    EXPECT_EQ(outcome.replies[0].replyLine, kSuccess);
    EXPECT_EQ(outcome.replies[1].replyLine, "Empf\xE4nger unbekannt");
    EXPECT_EQ(outcome.message, "Empf\xE4nger unbekannt");
    EXPECT_EQ(server.Connections(), 1);
}

} // namespace
} // namespace morvane
