// "Rest eintragen": after a send that did not reach everyone, the box offers
// to put the recipients who were not confirmed into the recipient field.
#include "app_test.h"

#include "app/send_action.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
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
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes(kRest);
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_TRUE(boxes.seen()[0].details.contains("anna: Nachricht erfolgreich versendet"));
    EXPECT_EQ(GetText(kRecipientField), GetParam().rest);
    EXPECT_EQ(GetText(kSubjectField), "Betreff");
    EXPECT_EQ(GetText(kMessageArea), "Text");
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(IsControlEnabled(kSendButton));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BrokenOffSendTest,
    ::testing::Values(
        BrokenOffCase{"ReplyIsNotSuccess", {{ContentLengthReply("Empf\xE4nger unbekannt")}}, "bert;carl;"},
        BrokenOffCase{"HttpError", {{ContentLengthReply("", "404 Not Found")}}, "bert;carl;"},
        // Bert may have it: only Carl, who got no request, is left.
        BrokenOffCase{"ConnectionLost", {{}, true}, "carl;"}),
    [](const auto& info) { return std::string(info.param.name); });

// "OK" on a box that offers the rest leaves the recipients as typed.
TEST_F(SendRestTest, OkLeavesTheRecipientsAsTyped) {
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{{i == 0 ? Success() : ContentLengthReply("Empf\xE4nger unbekannt")}};
    });
    SendTo(server.Port());
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes; // presses OK
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_EQ(GetText(kRecipientField), "anna;bert;carl");
}

// The recipient in flight may have the message: the box names it, and the
// rest holds only the ones after it.
TEST_F(SendRestTest, RestAfterCancelLeavesOutTheRecipientInFlight) {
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
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes(kRest);
    PressSendAndCancelWhen([&server] { return server.Requests().size() >= 2; });

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_TRUE(boxes.seen()[0].text.endsWith("\nUnbekannt, ob zugestellt: bert"))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(GetText(kRecipientField), "carl;");
}

// A box whose only open recipient is the one in flight has no rest to offer.
TEST_F(SendRestTest, OkAloneWhenTheOnlyOneLeftMayHaveIt) {
    ScriptedHttpServer server([](int i) {
        return i == 0 ? ScriptedReply{{Success()}} : ScriptedReply{{}, true};
    });
    SendTo(server.Port());
    Compose("anna;bert", "Betreff", "Text");
    MessageBoxWatcher boxes(kRest);
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(boxes.seen()[0].text,
              QString::fromUtf8("Unbekannter Fehler. Empfänger unbekannt ?\n"
                                "Die Nachricht wurde an 1 von 2 Empfängern zugestellt.\n"
                                "Unbekannt, ob zugestellt: bert"));
    EXPECT_EQ(GetText(kRecipientField), "anna;bert");
}

// The story of a tribe leader's send: two bad names in a row end it; "Rest
// eintragen" puts the ones that got nothing first, so the next "Absenden"
// reaches them before it meets the bad names again.
TEST_F(SendRestTest, RestPutsTheUnsentFirstSoTheNextSendReachesThem) {
    PhpWebServer web; // refuses "unbekannt" and "fehler404" by name
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    Compose("Anna;unbekannt;fehler404;Bert;Carl", "Betreff", "Text");

    {
        MessageBoxWatcher first(kRest);
        PressSend();
        ASSERT_EQ(first.seen().size(), 1u);
        EXPECT_EQ(first.seen()[0].text,
                  QString::fromUtf8(
                      "404 Not Found\nDer Server kennt das Mail-Skript nicht; prüfe die Servernummer "
                      "im Profil.\nZwei Empfänger nacheinander wurden abgelehnt; an die übrigen wurde "
                      "nichts gesendet.\nDie Nachricht wurde an 1 von 5 Empfängern zugestellt.\n"
                      "Abgelehnt: unbekannt (Empfänger unbekannt), fehler404 (404 Not Found)"));
    }
    EXPECT_EQ(GetText(kRecipientField), "Bert;Carl;unbekannt;fehler404;");
    std::vector<Text> sentTo;
    for (const LoggedMailRequest& request : web.TakeRequests())
        sentTo.push_back(request.to);
    EXPECT_EQ(sentTo, (std::vector<Text>{"Anna", "unbekannt", "fehler404"}));

    ASSERT_TRUE(Pump());
    MessageBoxWatcher second(kRest);
    PressSend();
    ASSERT_EQ(second.seen().size(), 1u);
    EXPECT_TRUE(second.seen()[0].text.contains(QString::fromUtf8("an 2 von 4 Empfängern zugestellt")))
        << second.seen()[0].text.toStdString();
    sentTo.clear();
    for (const LoggedMailRequest& request : web.TakeRequests())
        sentTo.push_back(request.to);
    EXPECT_EQ(sentTo, (std::vector<Text>{"Bert", "Carl", "unbekannt", "fehler404"}));
    EXPECT_EQ(GetText(kRecipientField), "unbekannt;fehler404;");
}

TEST_F(SendRestTest, OkAloneWhenEveryoneWasReachedOrTheProfileIsMissing) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    program.server = LoopbackMailServer(server.Port());
    Compose("anna;bert", "Betreff", "Text");
    for (const SenderProfile& profile : {SenderProfile{"4711", "geheim", "1", ""}, SenderProfile{}}) {
        program.profile = profile;
        MessageBoxWatcher boxes(kRest);
        PressSend();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"}) << boxes.seen()[0].title.toStdString();
        EXPECT_EQ(GetText(kRecipientField), "anna;bert");
    }
}

// Over the limit "Absenden" cannot be pressed: no box, no request, and the
// field stays as typed.
TEST_F(SendRestTest, NothingGoesOutOverTheSpamLimit) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    Compose("x", "Betreff", "Text");
    Text hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "x" + std::to_string(i) + ";";
    SetText(kRecipientField, hundred);
    ASSERT_TRUE(Pump());
    MessageBoxWatcher boxes(kRest);
    PressSend();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(GetText(kRecipientField), hundred);
}

} // namespace
} // namespace morvane
