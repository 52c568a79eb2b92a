// SendMail against a scripted loopback server, for the exact request bytes
// and for the faults a real web server does not produce on demand.
#include "mail/send_mail.h"

#include "mail/mail_connection.h"
#include "mail/mail_request.h"
#include "mail/query_encoding.h"
#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test_support::Chunk;
using test_support::ChunkedReplyHead;
using test_support::ContentLengthReply;
using test_support::kLoopbackMailHost;
using test_support::LoopbackMailServer;
using test_support::RefusingPort;
using test_support::ScopedVariable;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::TricklingReply;

const Text kSuccess(kSuccessText);

SendOutcome SendTo(int port, const Text& recipients, std::chrono::milliseconds replyTimeout = 30s,
                   RecordingObserver* observer = nullptr, std::chrono::milliseconds deadline = 60s,
                   const Text& message = "Hallo") {
    RecordingObserver own;
    MailServer server = LoopbackMailServer(port);
    server.replyTimeout = replyTimeout;
    server.exchangeDeadline = deadline;
    return SendAsTester(server, recipients, observer != nullptr ? *observer : own, message);
}

std::chrono::steady_clock::duration Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start;
}

// "S1;S2;...": that many different names (the same name twice is one).
Text Names(int count) {
    Text text;
    for (int i = 1; i <= count; ++i)
        text += "S" + std::to_string(i) + ";";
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
        MailSubmission submission =
            AsTester(LoopbackMailServer(server.Port()), c.recipients, c.message, c.subject);
        submission.sender.userId = c.userId;
        RecordingObserver observer;
        SendMail(submission, observer);
        EXPECT_EQ(server.Requests(), std::vector<std::string>{c.request});
    }
}

// The server number picks the host: with the loopback prefix "127.0.0.",
// "7" connects to 127.0.0.7 on the server's port. A number edited by hand to
// hold ":" could name a port of its own; it is refused before any connection
// (the server it names would have confirmed the message).
TEST(SendMailServer, TheServerNumberPicksTheHost) {
    ScriptedHttpServer seven([](int) { return ScriptedReply{{kSuccessReply}}; }, 7);
    ASSERT_NE(seven.Port(), 0);
    RefusingPort nobody;
    struct Case {
        Text number;
        int port;
        Text message;
    };
    const Case cases[] = {
        {"7", seven.Port(), kSuccess},
        {"7:" + std::to_string(seven.Port()), nobody.Port(), Text(kServerUnreachableText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("server number '" + c.number + "'");
        MailSubmission submission = AsTester(LoopbackMailServer(c.port), "Anna");
        submission.sender.serverNumber = c.number;
        RecordingObserver observer;
        const SendOutcome outcome = SendMail(submission, observer);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_FALSE(outcome.defaultedServerNumber.has_value());
    }
    EXPECT_EQ(seven.Requests().size(), 1u);
}

// Proxy settings in the environment never reroute the request that carries
// the password digest: it goes straight to the game server.
TEST(SendMailServer, ProxyVariablesDoNotRerouteTheRequest) {
    ScriptedHttpServer proxy([](int) { return ScriptedReply{{ContentLengthReply("OK\r\nvom Proxy")}}; });
    ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port());
    ScopedVariable noProxy("no_proxy", std::nullopt);
    ScopedVariable noProxyUpper("NO_PROXY", std::nullopt);
    for (const char* variable : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
        SCOPED_TRACE(variable);
        ScopedVariable set(variable, proxyUrl);
        EXPECT_EQ(SendTo(server.Port(), "Anna").message, kSuccess);
    }
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST(SendMailFaults, ServerNotThereAndBlankServerNumber) {
    RefusingPort nobody;
    for (const Text number : {"1", "", "   "}) {
        SCOPED_TRACE("server number '" + number + "'");
        MailSubmission submission = AsTester(LoopbackMailServer(nobody.Port()), "Anna");
        submission.sender.serverNumber = number;
        RecordingObserver observer;
        const SendOutcome outcome = SendMail(submission, observer);
        // a blank number is sent to as "1", and said to be so even though
        // the send failed
        if (number == "1")
            EXPECT_FALSE(outcome.defaultedServerNumber.has_value());
        else
            EXPECT_EQ(outcome.defaultedServerNumber, Text("1"));
        EXPECT_EQ(outcome.message, kServerUnreachableText);
        EXPECT_TRUE(outcome.replies.empty());
    }
}

// 99 recipients are sent; 100 are refused after a connection was opened and
// closed, unless the server cannot be reached at all. The limit counts the
// cleaned list: repeats and empty entries do not count.
TEST(SendMailFaults, SpamLimit) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
    RefusingPort nobody;

    const SendOutcome atLimit = SendTo(server.Port(), Names(99) + ";;S1; S99 ");
    EXPECT_EQ(atLimit.message, kSuccess);
    EXPECT_EQ(server.Requests().size(), 99u);
    EXPECT_EQ(server.Connections(), 1);

    const SendOutcome overLimit = SendTo(server.Port(), Names(99) + "Bert");
    EXPECT_EQ(overLimit.message, kSpamLimitText);
    EXPECT_TRUE(overLimit.replies.empty());
    EXPECT_TRUE(server.WaitForConnections(2, 2s)) << "no connection was opened for the check";
    EXPECT_EQ(server.Requests().size(), 99u);

    EXPECT_EQ(SendTo(nobody.Port(), Names(100)).message, kServerUnreachableText);
}

// A server that takes the request and never answers holds the send only for
// the reply wait; the user reads that the server did not answer in time and
// no one else gets a request. The windows are kept alive meanwhile.
TEST(SendMailFaults, ServerThatNeverAnswers) {
    ScriptedHttpServer server([](int) { return ScriptedReply{}; });
    RecordingObserver observer;
    const auto start = std::chrono::steady_clock::now();
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert", 300ms, &observer);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_EQ(outcome.message,
              "Der Server hat nicht rechtzeitig geantwortet.\nOb der Empf\xE4"
              "nger, an den gerade gesendet wurde, die Nachricht bekommen hat, ist unbekannt.");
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

// Takes its time before each request leaves, as the log's sync does on a
// slow disk, and counts the calls.
class SlowToLeave : public RecordingObserver {
  public:
    std::optional<Text> RequestLeaving(int index) override {
        leaving.push_back(index);
        std::this_thread::sleep_for(100ms);
        return std::nullopt;
    }
    std::vector<int> leaving;
};

// A server that closes its kept connection a moment after each reply,
// without a word, while the next request is about to leave on it: the
// request goes out on a new connection instead, since none of it left on
// the closed one, and every recipient is served once.
TEST(SendMailFaults, AKeptConnectionTheServerClosedCarriesNoRequest) {
    ScriptedHttpServer server([](int) {
        ScriptedReply reply{{kSuccessReply}, true};
        reply.closeLater = 20ms;
        return reply;
    });
    SlowToLeave observer;
    const SendOutcome outcome = SendAsTester(LoopbackMailServer(server.Port()), "Anna;Bert;Carl", observer);
    EXPECT_EQ(outcome.message, kSuccess);
    EXPECT_EQ(ConfirmedCount(outcome), 3);
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(server.Connections(), 3);
    // Asked again for the new connection: Bert's and Carl's found the old
    // one closed after the first ask.
    EXPECT_EQ(observer.leaving, (std::vector<int>{0, 1, 1, 2, 2}));
}

// A request held back right before it leaves ends the send there, as
// refused, with the observer's reason: it and the ones after it get
// nothing, the ones before it keep what they got.
TEST(SendMailFaults, ARequestHeldBackEndsTheSendBeforeItLeaves) {
    class HoldsBackBert : public RecordingObserver {
      public:
        std::optional<Text> RequestLeaving(int index) override {
            return index == 1 ? std::optional<Text>("Der Datentr\xE4ger ist voll.") : std::nullopt;
        }
    } observer;
    ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
    const SendOutcome outcome = SendAsTester(LoopbackMailServer(server.Port()), "Anna;Bert;Carl", observer);
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(outcome.message, RecordRefusedText("Der Datentr\xE4ger ist voll.", 1, 3));
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_TRUE(outcome.replies[0].confirmed);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("&to=Anna&"), std::string::npos);
    EXPECT_EQ(RecipientsToSendAgain(outcome, {"Anna", "Bert", "Carl"}), "Bert;Carl;");
}

// A success line too long to show whole still counts as confirmed: the
// verdict is taken on the whole line, not on what the box shows of it.
TEST(SendMailFaults, ALongSuccessLineIsConfirmedThoughItIsShownCut) {
    const std::string longSuccess = "OK\r\n" + std::string(400, ' ') + "Nachricht erfolgreich versendet";
    ScriptedHttpServer server([&](int i) {
        return ScriptedReply{{ContentLengthReply(i == 0 ? longSuccess : "Empf\xE4nger unbekannt")}};
    });
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
    ASSERT_EQ(outcome.replies.size(), 3u);
    EXPECT_LT(outcome.replies[0].replyLine.size(), 400u);
    EXPECT_TRUE(outcome.replies[0].confirmed);
    EXPECT_FALSE(outcome.replies[1].confirmed);
    EXPECT_EQ(ConfirmedCount(outcome), 1);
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
    ASSERT_EQ(outcome.replies.size(), 3u);
    EXPECT_EQ(outcome.replies[0].replyLine, kSuccess);
    EXPECT_EQ(outcome.replies[1].replyLine, "Empf\xE4nger unbekannt");
    EXPECT_EQ(outcome.replies[2].replyLine, "Empf\xE4nger unbekannt");
    EXPECT_EQ(outcome.message, "Empf\xE4nger unbekannt");
    EXPECT_EQ(server.Connections(), 1);
}

// Bert's request goes out and no complete reply comes back, however the
// server fails: Bert is listed as having got nothing, the user reads what
// broke the exchange, Carl gets no request, and no request goes out twice
// (libcurl would send Bert's again on a new connection after a close
// without reply).
TEST(SendMailFaults, ARequestWithoutACompleteReplyEndsTheSend) {
    const std::string success = "OK\r\nNachricht erfolgreich versendet";
    struct Case {
        const char* name;
        ScriptedReply fault;
        Breakdown breakdown;
        bool endedByDeadline = false;
    };
    const Case cases[] = {
        {"read, then closed without a word", {{}, true}, Breakdown::ConnectionLost},
        {"announced 500 bytes, sent the success text, closed",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + success}, true},
         Breakdown::ReplyCut},
        {"chunked, closed before the last chunk",
         {{ChunkedReplyHead() + Chunk(success)}, true},
         Breakdown::ReplyCut},
        {"broken chunk",
         {{ChunkedReplyHead() + Chunk(success) + "zz\r\nxx\r\n" + Chunk("")}},
         Breakdown::ReplyBroken},
        {"no status line", {{success}, true}, Breakdown::ReplyBroken},
        {"body beyond what is kept",
         {{ContentLengthReply(Text(kReplyBodyLimit, 'x') + "\r\n" + success)}},
         Breakdown::ReplyTooLarge},
        // Without the deadline this would take some 8 s.
        {"trickling past the deadline", TricklingReply(kSuccessReply, 100ms), Breakdown::NoAnswerInTime,
         true},
    };
    std::set<Text> texts;
    constexpr auto kDeadline = 600ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int i) { return i == 1 ? c.fault : ScriptedReply{{kSuccessReply}}; });
        RecordingObserver observer;
        const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl", 30s, &observer, kDeadline);
        // Bert's exchange alone: from before his request to the end of the send.
        ASSERT_EQ(observer.announcedAt.size(), 2u);
        const auto took = Since(observer.announcedAt[1]);
        EXPECT_LT(took, kDeadline + 2s);
        if (c.endedByDeadline) {
            EXPECT_GE(took, kDeadline);
        }
        EXPECT_EQ(outcome.message, TransportFailureText(c.breakdown));
        EXPECT_EQ(outcome.message.find("Empf\xE4nger unbekannt"), Text::npos) << "the name is not to blame";
        texts.insert(outcome.message);
        EXPECT_EQ(outcome.replies.size(), 2u);
        if (outcome.replies.size() == 2u) {
            EXPECT_EQ(outcome.replies[0].delivery, Delivery::Answered);
            EXPECT_EQ(outcome.replies[1].recipient, "Bert");
            EXPECT_EQ(outcome.replies[1].delivery, Delivery::NoReply);
            EXPECT_EQ(outcome.replies[1].replyLine, "");
        }
        // Exactly one request per recipient reached, over all connections.
        const auto requests = server.Requests();
        EXPECT_EQ(requests.size(), 2u);
        if (requests.size() == 2u) {
            EXPECT_NE(requests[0].find("&to=Anna&"), std::string::npos);
            EXPECT_NE(requests[1].find("&to=Bert&"), std::string::npos);
        }
    }
    EXPECT_EQ(texts.size(), 5u) << "each way of breaking is told in words of its own";
}

// Stopping during a reply that trickles ends the wait at once: the connection
// is dropped, Bert is listed as unknown, and only Anna counts as confirmed.
TEST(SendMailFaults, StopWhileAReplyTrickles) {
    ScriptedHttpServer server(
        [](int i) { return i == 1 ? TricklingReply(kSuccessReply, 50ms) : ScriptedReply{{kSuccessReply}}; });
    RecordingObserver observer;
    observer.stopWhileWaitingFor = 1;
    observer.stopAfterWaits = 4; // some 200 ms into Bert's trickle
    const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl", 30s, &observer);
    ASSERT_TRUE(observer.stoppedAt.has_value());
    EXPECT_LT(Since(*observer.stoppedAt), 1s);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.message, "Senden abgebrochen.\nDie Nachricht wurde an 1 von 3 Empf\xE4"
                               "ngern gesendet.\nOb der Empf\xE4"
                               "nger, an den gerade gesendet wurde, sie bekommen hat, ist unbekannt.");
    ASSERT_EQ(outcome.replies.size(), 2u);
    EXPECT_EQ(outcome.replies[1].delivery, Delivery::Unknown);
    EXPECT_EQ(server.Requests().size(), 2u);
}

// A request longer than libcurl can send is refused before any connection,
// whether the message or one recipient makes it so; one of the longest length
// that is taken arrives whole.
TEST(SendMailFaults, OverlongRequestRefusedBeforeAnyRequest) {
    const Text digest = PasswordDigest("geheim");
    const size_t withoutMessage =
        MailRequestTarget(kLoopbackMailHost, {"4711", digest, "Anna", "Betreff", ""}).size();
    const Text longestMessage(kRequestTargetLimit - withoutMessage, 'a');
    struct Case {
        const char* name;
        Text recipients;
        Text message;
        bool refused;
    };
    const Case cases[] = {
        {"message one byte too long", "Anna", longestMessage + "a", true},
        {"umlauts take three bytes each", "Anna", Text(kRequestTargetLimit / 3 + 1, '\xE4'), true},
        {"one recipient too long", "Anna;" + Text(kRequestTargetLimit, 'b') + ";Carl", "Hallo", true},
        {"longest that fits", "Anna", longestMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            // Nothing listens there: had the send tried to connect first, it
            // would say that the server cannot be reached.
            RefusingPort nobody;
            const SendOutcome outcome = SendTo(nobody.Port(), c.recipients, 30s, nullptr, 60s, c.message);
            EXPECT_TRUE(outcome.refused);
            EXPECT_EQ(outcome.message, kMessageTooLongText);
            EXPECT_TRUE(outcome.replies.empty());
        } else {
            ScriptedHttpServer server([](int) { return ScriptedReply{{kSuccessReply}}; });
            const SendOutcome outcome = SendTo(server.Port(), c.recipients, 30s, nullptr, 60s, c.message);
            EXPECT_EQ(outcome.message, kSuccess);
            ASSERT_EQ(server.Requests().size(), 1u);
            EXPECT_EQ(server.Requests()[0].size(),
                      4 + kRequestTargetLimit + 11 + 6 + std::string_view(kLoopbackMailHost).size() + 4);
        }
    }
}

// A status outside 2xx shows its code and reason, and for the common ones a
// sentence on what to do; each such sentence is its own.
TEST(SendMailFaults, HttpErrorStatusGetsAdvice) {
    struct Case {
        std::string status;
        bool advised;
    };
    const Case cases[] = {
        {"400 Bad Request", true},        {"403 Forbidden", true},
        {"404 Not Found", true},          {"408 Request Timeout", true},
        {"413 Content Too Large", true},  {"414 URI Too Long", true},
        {"429 Too Many Requests", true},  {"500 Internal Server Error", true},
        {"502 Bad Gateway", true},        {"503 Service Unavailable", true},
        {"504 Gateway Timeout", true},    {"418 I'm a teapot", false},
        {"301 Moved Permanently", false},
    };
    std::set<Text> sentences;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedHttpServer server([&](int) {
            return ScriptedReply{{ContentLengthReply("OK\r\nNachricht erfolgreich versendet", c.status)}};
        });
        // Two refusals in a row end the send before Carl.
        const SendOutcome outcome = SendTo(server.Port(), "Anna;Bert;Carl");
        EXPECT_EQ(outcome.message, c.status);
        EXPECT_EQ(outcome.advice.empty(), !c.advised);
        if (c.advised) {
            EXPECT_TRUE(sentences.insert(outcome.advice).second) << "the same sentence twice";
        }
        EXPECT_EQ(server.Requests().size(), 2u);
    }
    EXPECT_NE(HttpStatusAdvice(414).find("zu lang"), std::string_view::npos);
}

} // namespace
} // namespace morvane
