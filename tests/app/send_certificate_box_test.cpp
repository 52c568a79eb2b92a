// What the "Servermeldung" box says when the server's certificate fails
// verification. Linux only: under Wine, TLS accepts certificates that
// Windows would refuse, so the test would prove nothing there.
#include "send_test.h"

#include "tests/support/php_web_server.h"
#include "tests/support/test_certificates.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using namespace test_support;

using SendCertificateBoxTest = test::SendTest;

// The box names the certificate and that no one got the message; its
// details give libcurl's reason. No request went out, so there is no rest
// to offer.
TEST_F(SendCertificateBoxTest, ACertificateThatFailsVerificationIsNamedWithLibcurlsReason) {
    TestCertificateAuthority trusted("Morvane Test CA");
    TestCertificateAuthority unknown("Unbekannte CA");
    ASSERT_TRUE(trusted.Ready()) << trusted.Error();
    ASSERT_TRUE(unknown.Ready()) << unknown.Error();
    PhpWebServer web(unknown.Issue(kLoopbackMailHost));
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    mailServer.scheme = Scheme::Https;
    mailServer.testCertificateAuthorities = trusted.Certificate().string();

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    const SendReport report = Send("anna;bert");
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Servermeldung");
    EXPECT_EQ(box.text, QStringLiteral("Das Zertifikat des Servers konnte nicht überprüft werden.\n"
                                       "Die Nachricht wurde an niemanden gesendet."));
    EXPECT_TRUE(box.details.startsWith("Grund: ")) << box.details.toStdString();
    EXPECT_TRUE(box.details.contains("certificate")) << box.details.toStdString();
    EXPECT_EQ(box.buttons.size(), 1);
    EXPECT_FALSE(report.enterRecipients);
    EXPECT_TRUE(web.TakeRequests().empty());
}

} // namespace
} // namespace morvane
