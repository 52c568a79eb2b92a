// "Rest eintragen": after a send that did not reach everyone, the box offers
// to hand back the recipients who were not confirmed, for the recipient
// field.
#include "send_test.h"

#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::SendStopper;
using namespace test_support;

using SendRestTest = test::SendTest;

const QString kRest = QStringLiteral("Rest eintragen");

std::string Success() {
    return ContentLengthReply("Nachricht erfolgreich versendet");
}

// The first recipient is served; the others get the same reply, which ends
// the send: at the second refusal in a row, or at a reply that never came.
struct BrokenOffCase {
    const char* name;
    ScriptedReply secondReply;
    const char* rest;
    friend void PrintTo(const BrokenOffCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenOffSendTest : public SendRestTest, public ::testing::WithParamInterface<BrokenOffCase> {};

TEST_P(BrokenOffSendTest, RestHoldsTheRefusedButNeverOneThatMayHaveIt) {
    const ScriptedReply second = GetParam().secondReply;
    ScriptedHttpServer server([&](int i) { return i == 0 ? ScriptedReply{{Success()}} : second; });
    SendTo(server.Port());

    MessageBoxWatcher boxes(kRest);
    const SendReport report = Send("anna;bert;carl");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_TRUE(boxes.seen()[0].details.contains("anna: Nachricht erfolgreich versendet"));
    EXPECT_EQ(report.enterRecipients, Text(GetParam().rest));
    EXPECT_FALSE(report.allConfirmed);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BrokenOffSendTest,
    ::testing::Values(
        BrokenOffCase{"ReplyIsNotSuccess", {{ContentLengthReply("Empf\xE4nger unbekannt")}}, "bert;carl;"},
        BrokenOffCase{"HttpError", {{ContentLengthReply("", "404 Not Found")}}, "bert;carl;"},
        // Bert may have it: only Carl, who got no request, is left.
        BrokenOffCase{"ConnectionLost", {{}, true}, "carl;"}),
    [](const auto& info) { return std::string(info.param.name); });

// "OK" on a box that offers the rest hands nothing back: the field keeps
// the recipients as typed.
TEST_F(SendRestTest, OkHandsNothingBack) {
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{{i == 0 ? Success() : ContentLengthReply("Empf\xE4nger unbekannt")}};
    });
    SendTo(server.Port());
    MessageBoxWatcher boxes; // presses OK
    const SendReport report = Send("anna;bert;carl");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_FALSE(report.enterRecipients);
    EXPECT_FALSE(continued);
}

// The recipient in flight may have the message: the box names it, and the
// rest holds only the ones after it.
TEST_F(SendRestTest, RestAfterAStopLeavesOutTheRecipientInFlight) {
    ScriptedHttpServer server([](int i) {
        if (i == 0)
            return ScriptedReply{{Success()}};
        // A slow reply, in pieces, so the user has time to press the button.
        ScriptedReply reply;
        for (char c : Success())
            reply.pieces.emplace_back(1, c);
        return reply;
    });
    SendTo(server.Port());
    SendStopper stopper([&server] { return server.Requests().size() >= 2; });
    MessageBoxWatcher boxes(kRest);
    const SendReport report = Send("anna;bert;carl");

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_TRUE(boxes.seen()[0].text.endsWith("\nUnbekannt, ob zugestellt: bert"))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(report.enterRecipients, Text("carl;"));
}

// A box whose only open recipient is the one in flight has no rest to offer.
TEST_F(SendRestTest, OkAloneWhenTheOnlyOneLeftMayHaveIt) {
    ScriptedHttpServer server([](int i) {
        return i == 0 ? ScriptedReply{{Success()}} : ScriptedReply{{}, true};
    });
    SendTo(server.Port());
    MessageBoxWatcher boxes(kRest);
    const SendReport report = Send("anna;bert");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("Die Verbindung zum Server brach ab, bevor seine Antwort kam.\n"
                             "Ob der Empfänger, an den gerade gesendet wurde, die Nachricht "
                             "bekommen hat, ist unbekannt.\n"
                             "Die Nachricht wurde an 1 von 2 Empfängern zugestellt.\n"
                             "Unbekannt, ob zugestellt: bert"));
    EXPECT_FALSE(report.enterRecipients);
}

// The story of a tribe leader's send: a player who left the game costs only
// that name, two other refusals in a row end the send; "Rest eintragen" puts
// the ones that got nothing first, so the next "Absenden" reaches them
// before it meets the bad names again, and with nobody left after those,
// its box does not speak of the others.
TEST_F(SendRestTest, RestPutsTheUnsentFirstSoTheNextSendReachesThem) {
    PhpWebServer web; // refuses "unbekannt", "fehler404" and "fehler500" by name
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    const QString kFailed500 = QStringLiteral("500 Internal Server Error\nAuf dem Server ist ein interner "
                                              "Fehler aufgetreten; bitte versuche es später noch einmal.\n");
    const auto sentTo = [&web] {
        std::vector<Text> to;
        for (const LoggedMailRequest& request : web.TakeRequests())
            to.push_back(request.to);
        return to;
    };

    std::optional<Text> rest;
    {
        MessageBoxWatcher first(kRest);
        rest = Send("Anna;unbekannt;fehler404;fehler500;Bert;Carl").enterRecipients;
        ASSERT_EQ(first.seen().size(), 1u);
        EXPECT_EQ(first.seen()[0].text,
                  kFailed500 + QStringLiteral("Zwei Empfänger nacheinander wurden abgelehnt; an die übrigen "
                                              "wurde nichts gesendet.\nDie Nachricht wurde an 1 von 6 "
                                              "Empfängern zugestellt.\nAbgelehnt: unbekannt (Empfänger "
                                              "unbekannt), fehler404 (404 Not Found), fehler500 (500 "
                                              "Internal Server Error)"));
    }
    ASSERT_EQ(rest, Text("Bert;Carl;unbekannt;fehler404;fehler500;"));
    EXPECT_EQ(sentTo(), (std::vector<Text>{"Anna", "unbekannt", "fehler404", "fehler500"}));

    MessageBoxWatcher second(kRest);
    rest = Send(QString::fromLatin1(*rest)).enterRecipients;
    ASSERT_EQ(second.seen().size(), 1u);
    EXPECT_EQ(second.seen()[0].text,
              kFailed500 + QStringLiteral("Die Nachricht wurde an 2 von 5 Empfängern zugestellt.\nAbgelehnt: "
                                          "unbekannt (Empfänger unbekannt), fehler404 (404 Not Found), "
                                          "fehler500 (500 Internal Server Error)"));
    EXPECT_EQ(sentTo(), (std::vector<Text>{"Bert", "Carl", "unbekannt", "fehler404", "fehler500"}));
    EXPECT_EQ(rest, Text("unbekannt;fehler404;fehler500;"));
}

// Nothing to hand back when everyone was reached, when the profile is
// missing, or when the server was never reached.
TEST_F(SendRestTest, OkAloneWhenThereIsNoRest) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    RefusingPort nobody;
    const struct {
        const char* name;
        SenderProfile profile;
        int port;
    } cases[] = {
        {"everyone reached", {"4711", "geheim", "1", ""}, server.Port()},
        {"no profile", {}, server.Port()},
        {"no server", {"4711", "geheim", "1", ""}, nobody.Port()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile = c.profile;
        SendTo(c.port);
        delivered = {}; // each case sends anew
        MessageBoxWatcher boxes(kRest);
        const SendReport report = Send("anna;bert");
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"}) << boxes.seen()[0].title.toStdString();
        EXPECT_FALSE(report.enterRecipients);
    }
}

// Past the limit of 99 no request goes out; the server is only asked
// whether it is there.
TEST_F(SendRestTest, NothingGoesOutOverTheSpamLimit) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred += QString("x%1;").arg(i);
    MessageBoxWatcher boxes(kRest);
    const SendReport report = Send(hundred);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_FALSE(report.enterRecipients);
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace morvane
