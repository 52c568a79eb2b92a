// "Abbrechen" during a name lookup that hangs, as it does when no name
// server answers. This test program runs with tests/support/hanging_lookup
// preloaded: every host name ending in ".hangs.invalid" takes 20 s to fail.
#include "send_test.h"

#include "tests/support/php_web_server.h"

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::SendStopper;

using SendLookupTest = test::SendTest;

TEST_F(SendLookupTest, AbbrechenEndsAHangingNameLookupWithinASecond) {
    // Server number "1" is looked up as "slow1.hangs.invalid".
    mailServer = test_support::LoopbackMailServer(80);
    mailServer.hostPrefix = "slow";
    mailServer.hostSuffix = ".hangs.invalid";
    QElapsedTimer shown;
    SendStopper stopper([&] {
        if (!shown.isValid())
            shown.start();
        return shown.elapsed() >= 300;
    });
    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    const SendReport report = Send("Anna;Bert");
    ASSERT_TRUE(stopper.Stopped());
    ASSERT_GE(stopper.StopToEnd(), 0);
    EXPECT_LT(stopper.StopToEnd(), 1000);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("Senden abgebrochen.")) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_FALSE(report.enterRecipients);
}

} // namespace
} // namespace morvane
