#include "app_test.h"

#include "app/send_action.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QAbstractButton>
#include <QTimer>

namespace morvane {
namespace {

using test::AppTest;
using test::MessageBoxWatcher;
using namespace test_support;

class SendActionTest : public AppTest {
  protected:
    void Compose(const QString& recipients, const QString& subject, const QString& message) {
        test::TypeInto(kRecipientField, recipients);
        test::TypeInto(kSubjectField, subject);
        test::TypeInto(kMessageArea, message);
        ASSERT_TRUE(Pump());
        ASSERT_TRUE(IsControlEnabled(kSendButton));
    }

    // Presses "Absenden" and lets the main loop run the send action.
    void PressSend() {
        test::ClickControl(kSendButton);
        ASSERT_TRUE(Pump());
    }
};

TEST_F(SendActionTest, RefusesWithoutUserIdOrPassword) {
    ScriptedHttpServer server(
        [](int) { return ScriptedReply{{ContentLengthReply("Nachricht erfolgreich versendet")}}; });
    program.server = LoopbackMailServer(server.Port());
    const SenderProfile incomplete[] = {{"", "geheim", "1", ""}, {"4711", "", "1", ""}};
    Compose("Anna", "Hallo", "Text");
    for (const SenderProfile& profile : incomplete) {
        program.profile = profile;
        MessageBoxWatcher boxes;
        PressSend();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_EQ(boxes.seen()[0].text,
                  "Die Nachricht konnte nicht gesendet werden.\nBitte richte dein Profil ein.");
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(GetText(kRecipientField), "Anna"); // the fields keep their contents
}

TEST_F(SendActionTest, DeliversThroughTheRealMailScriptAndListsWhoGotIt) {
    PhpWebServer web;
    ASSERT_TRUE(web.Running()) << web.Error();
    program.server = LoopbackMailServer(web.Port());
    program.profile = {"4711", "geheim", "", "Gru\xDF"};
    Compose("Anna;Bert", QString::fromUtf8("Grüße"), "Hallo");

    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[0].text, "Nachricht erfolgreich versendet");
    EXPECT_TRUE(boxes.seen()[0].details.contains("Anna: Nachricht erfolgreich versendet"));
    EXPECT_TRUE(boxes.seen()[0].details.contains("Bert: Nachricht erfolgreich versendet"));
    EXPECT_EQ(program.profile.serverNumber, "1");
    EXPECT_FALSE(IsWindowOpen(kProgressWindow));

    const auto requests = web.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].to, "Anna");
    EXPECT_EQ(requests[1].to, "Bert");
    EXPECT_EQ(requests[0].subject, "Gr\xFC\xDF"
                                   "e");
    EXPECT_EQ(requests[1].message, "Hallo\r\n___________________________________\r\nGru\xDF");
    EXPECT_EQ(GetText(kMessageArea), "Hallo");
}

TEST_F(SendActionTest, ShowsTheFirstReplyThatIsNotSuccessAndStopsThere) {
    PhpWebServer web;
    ASSERT_TRUE(web.Running()) << web.Error();
    program.server = LoopbackMailServer(web.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("Anna;unbekannt;Carl", "Betreff", "Text");

    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8("Empfänger unbekannt"));
    EXPECT_FALSE(boxes.seen()[0].details.contains("Carl"));
    EXPECT_EQ(web.TakeRequests().size(), 2u);
}

TEST_F(SendActionTest, AnEmptyReplyLineIsShownAsUnknownError) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{ContentLengthReply("OK\r\n")}}; });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("Anna", "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8("Unbekannter Fehler. Empfänger unbekannt ?"));
}

// "Abbrechen" stops before the next request; the request under way is
// answered first, and the box says how many were reached.
TEST_F(SendActionTest, CancelStopsBeforeTheNextRecipient) {
    ScriptedHttpServer server([](int) {
        // A slow reply, in pieces, so the user has time to press the button.
        ScriptedReply reply;
        const std::string whole = ContentLengthReply("Nachricht erfolgreich versendet");
        for (char c : whole)
            reply.pieces.emplace_back(1, c);
        return reply;
    });
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    Compose("Anna;Bert;Carl", "Betreff", "Text");

    // Pressed once the first request has arrived, however long the send took
    // to get going (the first send of a run loads the network library).
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&server] {
        if (server.Requests().empty())
            return;
        if (auto* cancel = qobject_cast<QAbstractButton*>(ControlWidget(kProgressCancelButton)))
            cancel->click();
    });
    clicker.start(20);
    MessageBoxWatcher boxes;
    PressSend();
    clicker.stop();

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_TRUE(boxes.seen()[0].text.contains("abgebrochen")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.seen()[0].text.contains("1 von 3")) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace morvane
