// A send whose name lookup hangs, as it does when no name server answers.
// This test program runs with tests/support/hanging_lookup preloaded: every
// host name ending in ".hangs.invalid" takes 20 s to fail. "Abbrechen" must
// end the send within a second all the same, and the connect limit must
// hold during the lookup.
#include "mail/send_mail.h"

#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Server number "1" is looked up as "slow1.hangs.invalid".
MailServer HangingServer() {
    MailServer server = test_support::LoopbackMailServer(80);
    server.hostPrefix = "slow";
    server.hostSuffix = ".hangs.invalid";
    return server;
}

SendOutcome Send(const MailServer& server, SendObserver& observer) {
    return SendAsTester(server, "Anna;Bert", observer);
}

TEST(HangingLookup, StopEndsTheSendWithinASecond) {
    RecordingObserver observer;
    observer.stopWhileWaitingFor = 0;
    observer.stopAfterWaits = 3;
    const SendOutcome outcome = Send(HangingServer(), observer);
    const Clock::time_point returned = Clock::now();
    ASSERT_TRUE(observer.stoppedAt.has_value()) << outcome.message;
    EXPECT_LT(returned - *observer.stoppedAt, 1s);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.replies.empty());
}

// The connect limit counts from the start of the lookup: the send fails as
// for a server out of reach once it has passed, not when the lookup ends.
TEST(HangingLookup, TheConnectLimitHoldsDuringTheLookup) {
    constexpr auto kConnectLimit = 500ms;
    MailServer server = HangingServer();
    server.connectTimeout = kConnectLimit;
    RecordingObserver observer;
    const Clock::time_point start = Clock::now();
    const SendOutcome outcome = Send(server, observer);
    const auto took = Clock::now() - start;
    EXPECT_EQ(outcome.message, kServerUnreachableText);
    EXPECT_FALSE(outcome.reason.empty());
    // Not a lookup that failed at once (libcurl's clock may call the limit
    // reached a little before this one does) ...
    EXPECT_GE(took, kConnectLimit - 100ms);
    // ... and not one that ran its 20 s.
    EXPECT_LT(took, kConnectLimit + 2s);
}

} // namespace
} // namespace morvane
