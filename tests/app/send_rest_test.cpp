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

// The first recipient is served; what happens to the second one varies.
struct BrokenOffCase {
    const char* name;
    ScriptedReply secondReply;
    friend void PrintTo(const BrokenOffCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenOffSendTest : public SendRestTest, public ::testing::WithParamInterface<BrokenOffCase> {};

TEST_P(BrokenOffSendTest, RestStartsWithTheRecipientWhoseReplyEndedTheSend) {
    const ScriptedReply second = GetParam().secondReply;
    ScriptedHttpServer server([&](int i) { return i == 0 ? ScriptedReply{{Success()}} : second; });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes(kRest);
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_TRUE(boxes.seen()[0].details.contains("anna: Nachricht erfolgreich versendet"));
    EXPECT_EQ(GetText(kRecipientField), "bert;carl;");
    EXPECT_EQ(GetText(kSubjectField), "Betreff");
    EXPECT_EQ(GetText(kMessageArea), "Text");
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(IsControlEnabled(kSendButton));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BrokenOffSendTest,
    ::testing::Values(BrokenOffCase{"ReplyIsNotSuccess", {{ContentLengthReply("Empf\xE4nger unbekannt")}}},
                      BrokenOffCase{"HttpError", {{ContentLengthReply("", "404 Not Found")}}},
                      BrokenOffCase{"ConnectionLost", {{}, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// "OK" on a box that offers the rest leaves the recipients as typed.
TEST_F(SendRestTest, OkLeavesTheRecipientsAsTyped) {
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{{i == 0 ? Success() : ContentLengthReply("Empf\xE4nger unbekannt")}};
    });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes; // presses OK
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_EQ(GetText(kRecipientField), "anna;bert;carl");
}

TEST_F(SendRestTest, RestAfterCancelHoldsTheRecipientInFlightAndTheOnesAfter) {
    ScriptedHttpServer server([](int i) {
        if (i == 0)
            return ScriptedReply{{Success()}};
        // A slow reply, in pieces, so the user has time to press the button.
        ScriptedReply reply;
        for (char c : Success())
            reply.pieces.emplace_back(1, c);
        return reply;
    });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes(kRest);
    PressSendAndCancelWhen([&server] { return server.Requests().size() >= 2; });

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].buttons.contains(kRest));
    EXPECT_EQ(GetText(kRecipientField), "bert;carl;");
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

TEST_F(SendRestTest, OkAloneAfterTheSpamRefusal) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    const QString hundred = QString("x;").repeated(100);
    Compose(hundred, "Betreff", "Text");
    MessageBoxWatcher boxes(kRest);
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(GetText(kRecipientField), hundred.toStdString());
}

} // namespace
} // namespace morvane
