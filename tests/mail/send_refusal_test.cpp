// A send that meets refused recipients: it goes on past one refusal and past
// any number of names the server does not know, ends at two other refusals
// in a row (with recipients left) or at a reply that does not come, says who was refused with
// the server's line, and names what is worth sending again. Against the
// scripted loopback server, which answers by the request's place in the send.
#include "mail/send_mail.h"

#include "mail/recipient_list.h"
#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using test_support::ContentLengthReply;
using test_support::LoopbackMailServer;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

// What the server does with request i, by script[i]: '+' confirms, '-'
// refuses with the line "Nein <i>", 'u' with the server's "Empfänger
// unbekannt" (a space before it), 'x' closes the connection without a reply.
ScriptedReply Play(const std::string& script, int i) {
    const char step = static_cast<std::size_t>(i) < script.size() ? script[static_cast<std::size_t>(i)] : '+';
    if (step == 'x')
        return ScriptedReply{{}, true};
    if (step == 'u')
        return ScriptedReply{{ContentLengthReply("OK\r\n " + Text(kUnknownRecipientLine))}};
    return ScriptedReply{
        {step == '+' ? kSuccessReply : ContentLengthReply("OK\r\nNein " + std::to_string(i))}};
}

std::vector<Text> SentTo(const ScriptedHttpServer& server) {
    return test_support::RecipientsOf(server);
}

struct RefusalCase {
    const char* name;
    Text recipients;
    std::string script;
    std::vector<Text> sentTo; // each exactly once, in this order
    int confirmed;
    Text message;
    Text summary;
    Text rest;
};

TEST(SendRefusals, OneRefusalIsPassedTwoInARowOrNoReplyEndTheSendUnknownNamesNever) {
    const Text stopped(kStoppedAfterTwoRefusalsText);
    // As the box names it: the line with its spaces.
    const Text unknown = " " + Text(kUnknownRecipientLine);
    const RefusalCase cases[] = {
        {"a refusal in the middle, then more successes",
         "a;b;c;d;e",
         "+-+++",
         {"a", "b", "c", "d", "e"},
         4,
         DeliveredToText(4, 5),
         "Abgelehnt: b (Nein 1)",
         "b;"},
        {"two refusals in a row",
         "a;b;c;d;e",
         "+--",
         {"a", "b", "c"},
         1,
         "Nein 2",
         stopped + "\n" + DeliveredToText(1, 5) + "\nAbgelehnt: b (Nein 1), c (Nein 2)",
         "d;e;b;c;"},
        {"a refusal as the last recipient",
         "a;b;c",
         "++-",
         {"a", "b", "c"},
         2,
         "Nein 2",
         DeliveredToText(2, 3) + "\nAbgelehnt: c (Nein 2)",
         "c;"},
        {"refusals apart",
         "a;b;c;d;e;f",
         "-+-+-+",
         {"a", "b", "c", "d", "e", "f"},
         3,
         DeliveredToText(3, 6),
         "Abgelehnt: a (Nein 0), c (Nein 2), e (Nein 4)",
         "a;c;e;"},
        {"two refusals at the start",
         "a;b;c",
         "--",
         {"a", "b"},
         0,
         "Nein 1",
         stopped + "\n" + DeliveredToText(0, 3) + "\nAbgelehnt: a (Nein 0), b (Nein 1)",
         "c;a;b;"},
        {"no reply after a refusal",
         "a;b;c;d",
         "+-x",
         {"a", "b", "c"},
         1,
         TransportFailureText(Breakdown::ConnectionLost),
         DeliveredToText(1, 4) + "\nAbgelehnt: b (Nein 1)\nUnbekannt, ob zugestellt: c",
         "d;b;"},
        {"everyone reached", "a;b", "++", {"a", "b"}, 2, Text(kSuccessText), "", ""},
        {"two refusals in a row with nobody left",
         "a;b;c",
         "+--",
         {"a", "b", "c"},
         1,
         "Nein 2",
         DeliveredToText(1, 3) + "\nAbgelehnt: b (Nein 1), c (Nein 2)",
         "b;c;"},
        {"names the server does not know, in a row",
         "a;b;c;d;e",
         "+uuu+",
         {"a", "b", "c", "d", "e"},
         2,
         DeliveredToText(2, 5),
         "Abgelehnt: b (" + unknown + "), c (" + unknown + "), d (" + unknown + ")",
         "b;c;d;"},
        {"an unknown name between two other refusals",
         "a;b;c;d",
         "-u-+",
         {"a", "b", "c", "d"},
         1,
         DeliveredToText(1, 4),
         "Abgelehnt: a (Nein 0), b (" + unknown + "), c (Nein 2)",
         "a;b;c;"},
        {"an unknown name, then two other refusals",
         "a;b;c;d",
         "u--+",
         {"a", "b", "c"},
         0,
         "Nein 2",
         stopped + "\n" + DeliveredToText(0, 4) + "\nAbgelehnt: a (" + unknown + "), b (Nein 1), c (Nein 2)",
         "d;a;b;c;"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&c](int i) { return Play(c.script, i); });
        RecordingObserver observer;
        const SendOutcome outcome = SendAsTester(LoopbackMailServer(server.Port()), c.recipients, observer);
        EXPECT_EQ(SentTo(server), c.sentTo);
        EXPECT_EQ(outcome.replies.size(), c.sentTo.size());
        EXPECT_EQ(ConfirmedCount(outcome), c.confirmed);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.summary, c.summary);
        EXPECT_EQ(RecipientsToSendAgain(outcome, CleanRecipientList(c.recipients)), c.rest);
        EXPECT_FALSE(outcome.refused);
        // A refusal does not cost the connection: one for the whole send
        // (where the server closes it without a reply, the request count
        // above is what matters: nothing was sent again).
        if (c.script.find('x') == std::string::npos) {
            EXPECT_EQ(server.Connections(), 1);
        }
    }
}

// Each refused recipient keeps its own line in the replies, as the log of
// sent messages records it.
TEST(SendRefusals, EveryRecipientThatGotARequestIsListedWithItsOutcome) {
    ScriptedHttpServer server([](int i) { return Play("+-+", i); });
    RecordingObserver observer;
    const SendOutcome outcome = SendAsTester(LoopbackMailServer(server.Port()), "a;b;c", observer);
    ASSERT_EQ(outcome.replies.size(), 3u);
    EXPECT_TRUE(outcome.replies[0].confirmed);
    EXPECT_FALSE(outcome.replies[1].confirmed);
    EXPECT_EQ(outcome.replies[1].delivery, Delivery::Answered);
    EXPECT_EQ(outcome.replies[1].replyLine, "Nein 1");
    EXPECT_TRUE(outcome.replies[2].confirmed);
    // The progress went on past the refusal.
    EXPECT_EQ(observer.announced, (std::vector<std::string>{"0/3 a", "1/3 b", "2/3 c"}));
    EXPECT_EQ(observer.repliesRead, (std::vector<int>{0, 1, 2}));
}

// A server that refuses every other name cannot fill the box: it names ten
// and counts the others.
TEST(SendRefusals, TheBoxNamesTenRefusalsAndCountsTheRest) {
    Text recipients;
    for (int i = 0; i < 24; ++i) {
        recipients += 'n';
        recipients += std::to_string(i);
        recipients += ';';
    }
    ScriptedHttpServer server([](int i) { return Play(i % 2 == 0 ? "-" : "+", 0); });
    RecordingObserver observer;
    const SendOutcome outcome = SendAsTester(LoopbackMailServer(server.Port()), recipients, observer);
    EXPECT_EQ(server.Requests().size(), 24u);
    EXPECT_EQ(ConfirmedCount(outcome), 12);
    EXPECT_EQ(outcome.message, DeliveredToText(12, 24));
    EXPECT_EQ(outcome.summary,
              "Abgelehnt: n0 (Nein 0), n2 (Nein 0), n4 (Nein 0), n6 (Nein 0), n8 (Nein 0), "
              "n10 (Nein 0), n12 (Nein 0), n14 (Nein 0), n16 (Nein 0), n18 (Nein 0) und 2 weitere");
}

// The list is cleaned before the first request: every name trimmed, empty
// entries and repeats gone; the progress counts the cleaned list.
TEST(SendRefusals, TheListIsCleanedBeforeTheFirstRequest) {
    ScriptedHttpServer server([](int i) { return Play("+++", i); });
    RecordingObserver observer;
    const SendOutcome outcome =
        SendAsTester(LoopbackMailServer(server.Port()), " Anna ;;Bert;Anna; ;Carl ;Bert", observer);
    EXPECT_EQ(SentTo(server), (std::vector<Text>{"Anna", "Bert", "Carl"}));
    EXPECT_EQ(outcome.recipientCount, 3);
    EXPECT_EQ(observer.announced, (std::vector<std::string>{"0/3 Anna", "1/3 Bert", "2/3 Carl"}));
    EXPECT_EQ(outcome.message, kSuccessText);
}

TEST(RecipientListCleaning, TrimsDropsEmptiesAndRepeatsAndCountsTheSame) {
    const struct {
        const char* typed;
        std::vector<Text> clean;
    } cases[] = {
        {"Anna;Bert", {"Anna", "Bert"}},
        {"  Anna  ;  Bert  ", {"Anna", "Bert"}},
        {"Anna;;Bert;", {"Anna", "Bert"}},
        {";;  ; ", {}},
        {"", {}},
        {"Anna;Bert;Anna ; Bert", {"Anna", "Bert"}},
        {"Anna;anna;ANNA", {"Anna", "anna", "ANNA"}},
        {"Kriegerin Mara;Kriegerin  Mara", {"Kriegerin Mara", "Kriegerin  Mara"}},
        {"Eisenfaust, Grimbart; L\xFCmmel", {"Eisenfaust, Grimbart", "L\xFCmmel"}},
        {"\tAnna", {"\tAnna"}}, // only spaces are trimmed, as everywhere in the program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CleanRecipientList(c.typed), c.clean);
        EXPECT_EQ(CleanRecipientCount(c.typed), static_cast<int>(c.clean.size()));
    }
}

} // namespace
} // namespace morvane
