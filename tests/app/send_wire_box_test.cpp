// What the "Servermeldung" box says when the wire fails the send: a
// reconnect that fails midway, a server that asks for HTTPS (a certificate
// that fails verification: send_certificate_box_test.cpp).
#include "send_test.h"

#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using namespace test_support;

using SendWireBoxTest = test::SendTest;

const std::string kSuccess = ContentLengthReply("Nachricht erfolgreich versendet");

// The server closes after Anna's reply and takes no new connection: the box
// says she got the message, and "Rest eintragen" hands back the others.
TEST_F(SendWireBoxTest, AFailedReconnectSaysWhoGotItAndOffersTheRest) {
    ScriptedHttpServer server([](int) {
        ScriptedReply reply{{kSuccess}, true};
        reply.stopListening = true;
        return reply;
    });
    SendTo(server.Port());

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    const SendReport report = Send("anna;bert;carl");
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Servermeldung");
    EXPECT_EQ(box.text, QStringLiteral("Der Server kann zur Zeit nicht angesprochen werden.\n"
                                       "Die Nachricht wurde an 1 von 3 Empfängern gesendet."));
    EXPECT_TRUE(box.details.contains("anna: Nachricht erfolgreich versendet")) << box.details.toStdString();
    EXPECT_TRUE(box.details.contains("Grund: ")) << box.details.toStdString();
    EXPECT_EQ(report.enterRecipients, Text("bert;carl;"));
}

TEST_F(SendWireBoxTest, ARedirectToHttpsAsksForTheHttpsBuild) {
    ScriptedHttpServer server([](int) {
        return ScriptedReply{{ContentLengthReply("", "301 Moved Permanently",
                                                 "Location: https://www.morvane.example/send_mail.php\r\n")}};
    });
    SendTo(server.Port());

    MessageBoxWatcher boxes;
    Send("anna");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("301 Moved Permanently\nDer Server verlangt eine verschlüsselte Verbindung "
                             "(HTTPS); dazu muss das Programm mit SERVER_SCHEME=https gebaut werden."));
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace morvane
