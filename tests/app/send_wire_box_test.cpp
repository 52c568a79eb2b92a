// What the "Servermeldung" box says when the wire fails the send: a
// certificate that fails verification, a reconnect that fails midway, a
// server that asks for HTTPS.
#include "app_test.h"

#include "app/send_action.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_certificates.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using namespace test_support;

using SendWireBoxTest = test::SendTest;

const std::string kSuccess = ContentLengthReply("Nachricht erfolgreich versendet");

// The box names the certificate and that no one got the message; its
// details give libcurl's reason. No request went out, so there is no rest
// to offer.
TEST_F(SendWireBoxTest, ACertificateThatFailsVerificationIsNamedWithLibcurlsReason) {
    TestCertificateAuthority trusted("Morvane Test CA");
    TestCertificateAuthority unknown("Unbekannte CA");
    ASSERT_TRUE(trusted.Ready()) << trusted.Error();
    ASSERT_TRUE(unknown.Ready()) << unknown.Error();
    PhpWebServer web(unknown.Issue(kLoopbackMailHost));
    ASSERT_TRUE(web.Running()) << web.Error();
    program.server = LoopbackMailServer(web.Port());
    program.server.scheme = Scheme::Https;
    program.server.testCertificateAuthorities = trusted.Certificate().string();
    program.profile = {"4711", "geheim", "1", ""};
    Compose("anna;bert", "Betreff", "Text");

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Servermeldung");
    EXPECT_EQ(box.text, QString::fromUtf8("Das Zertifikat des Servers konnte nicht überprüft werden.\n"
                                          "Die Nachricht wurde an niemanden gesendet."));
    EXPECT_TRUE(box.details.startsWith("Grund: ")) << box.details.toStdString();
    EXPECT_TRUE(box.details.contains("certificate")) << box.details.toStdString();
    EXPECT_EQ(box.buttons.size(), 1);
    EXPECT_EQ(GetText(kRecipientField), "anna;bert");
    EXPECT_TRUE(web.TakeRequests().empty());
}

// The server closes after Anna's reply and takes no new connection: the box
// says she got the message, and "Rest eintragen" puts the others in.
TEST_F(SendWireBoxTest, AFailedReconnectSaysWhoGotItAndOffersTheRest) {
    ScriptedHttpServer server([](int) {
        ScriptedReply reply{{kSuccess}, true};
        reply.stopListening = true;
        return reply;
    });
    SendTo(server.Port());
    Compose("anna;bert;carl", "Betreff", "Text");

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Servermeldung");
    EXPECT_EQ(box.text, QString::fromUtf8("Der Server kann zur Zeit nicht angesprochen werden.\n"
                                          "Die Nachricht wurde an 1 von 3 Empfängern gesendet."));
    EXPECT_TRUE(box.details.contains("anna: Nachricht erfolgreich versendet")) << box.details.toStdString();
    EXPECT_TRUE(box.details.contains("Grund: ")) << box.details.toStdString();
    EXPECT_EQ(GetText(kRecipientField), "bert;carl;");
}

TEST_F(SendWireBoxTest, ARedirectToHttpsAsksForTheHttpsBuild) {
    ScriptedHttpServer server([](int) {
        return ScriptedReply{{ContentLengthReply("", "301 Moved Permanently",
                                                 "Location: https://www.morvane.example/send_mail.php\r\n")}};
    });
    SendTo(server.Port());
    Compose("anna", "Betreff", "Text");

    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text,
              QString::fromUtf8("301 Moved Permanently\nDer Server verlangt eine verschlüsselte Verbindung "
                                "(HTTPS); dazu muss das Programm mit SERVER_SCHEME=https gebaut werden."));
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace morvane
