// A send killed midway leaves a true record: the recipients the server
// served "zugestellt", the one whose request was out "unbekannt", the rest
// "nicht gesendet", and the send counts as unfinished. The send runs in a
// forked child against a loopback server in that child, which kills its
// whole process the moment a given request arrives.
#include "send/send_recorder.h"

#include "storage/sent_log.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <unistd.h>

namespace morvane {
namespace {

using test_support::LoopbackMailServer;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

constexpr int kRecipients = 6;

std::vector<std::string> Outcomes(const SentRecord& record) {
    std::vector<std::string> outcomes;
    for (const SentRecipient& r : record.recipients)
        outcomes.push_back(r.name + "=" + std::string(OutcomeWord(r.outcome)));
    return outcomes;
}

// Sends to p0..p5 as "Absenden" does, recorded as it goes; the server kills
// the process when request `killAt` reaches it.
void SendAndDieAt(int killAt) {
    ScriptedHttpServer server([killAt](int i) {
        if (i == killAt)
            ::kill(::getpid(), SIGKILL);
        return ScriptedReply{{kSuccessReply}};
    });
    const SendRequest request{
        AsTester(LoopbackMailServer(server.Port()), "p0;p1;p2;p3;p4;p5"), {}, 1767225600};
    RecordingObserver shown;
    SendRecorder recorder(shown, request);
    const SendOutcome outcome = SendMail(request.mail, recorder);
    (void)recorder.Finish(outcome);
    std::_Exit(0); // not reached: the server ends the process first
}

class InterruptedSendTest : public testing::InTempFolder, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedSendTest, LeavesATrueRecordWhereverTheKillComes) {
    const int killAt = GetParam();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(SendAndDieAt(killAt), ::testing::KilledBySignal(SIGKILL), "");

    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.unfinished, std::vector<std::size_t>{0});
    std::vector<std::string> expected;
    for (int i = 0; i < kRecipients; ++i) {
        std::string outcome = "p";
        outcome += std::to_string(i);
        outcome += i < killAt ? "=zugestellt" : i == killAt ? "=unbekannt" : "=nicht gesendet";
        expected.push_back(outcome);
    }
    EXPECT_EQ(Outcomes(loaded.records[0]), expected);
    EXPECT_EQ(DeliveredCount(loaded.records[0]), killAt);
}

INSTANTIATE_TEST_SUITE_P(Requests, InterruptedSendTest, ::testing::Range(0, kRecipients),
                         [](const auto& info) { return "KilledAtRequest" + std::to_string(info.param); });

} // namespace
} // namespace morvane
