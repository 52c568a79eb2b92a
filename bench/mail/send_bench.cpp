// Times SendMail to 99 recipients against a loopback keep-alive server and,
// in the same run, the curl command-line tool sending the same 99 requests
// over one connection, to show what the client adds per recipient.
//
// Usage: mail_bench [rounds]   (default 20; the medians are printed)
#include "bench/support/bench_figures.h"
#include "bench/support/curl_tool.h"
#include "mail/mail_request.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "mail/signature_block.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace morvane;
using morvane::bench::Median;
using Clock = std::chrono::steady_clock;

constexpr int kRecipients = 99;

class SilentObserver : public SendObserver {
  public:
    bool BeforeRecipient(int, int, const Text&) override { return true; }
    bool Waiting() override { return true; }
};

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // Answers every request at once, over as many keep-alive connections as
    // the clients open.
    test_support::ScriptedHttpServer server([](int) {
        return test_support::ScriptedReply{
            {test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet")}};
    });
    const auto answered = [&server] { return static_cast<long>(server.Requests().size()); };
    if (server.Port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    MailServer mailServer = test_support::LoopbackMailServer(server.Port());

    const bench::TribeNotice notice = bench::MakeTribeNotice(kRecipients);
    const Text& recipients = notice.recipients;
    const Text& subject = notice.subject;
    const Text& message = notice.message;
    const SenderProfile& profile = notice.profile;
    const MailSender sender{profile.userId, profile.password, profile.serverNumber, profile.signature};

    // The same 99 request targets SendMail sends, for curl.
    const std::vector<Text> targets =
        bench::RequestTargets(mailServer.mailHost, profile, recipients, subject, message);
    const auto dir = std::filesystem::temp_directory_path();
    const auto all = dir / ("morvane-bench-" + std::to_string(getpid()) + "-all.cfg");
    const auto one = dir / ("morvane-bench-" + std::to_string(getpid()) + "-one.cfg");
    bench::WriteCurlConfig(all, targets, targets.size(), server.Port());
    bench::WriteCurlConfig(one, targets, 1, server.Port());

    SilentObserver observer;
    std::vector<double> sendTimes, curlAllTimes, curlOneTimes;
    bool ok = true;
    for (int round = -1; round < rounds && ok; ++round) { // round -1 warms up
        long before = answered();
        auto start = Clock::now();
        // The list cleaned in the timed part, as every send cleans it once.
        const SendOutcome outcome =
            SendMail({sender, mailServer, CleanRecipientList(recipients), subject, message}, observer);
        const double sendTime = MillisecondsSince(start);
        ok = outcome.message == kSuccessText && answered() - before == kRecipients;

        before = answered();
        start = Clock::now();
        ok = bench::RunCurl({"curl", "-K", all.string()}).has_value() && ok;
        const double curlAllTime = MillisecondsSince(start);
        ok = ok && answered() - before == kRecipients;

        start = Clock::now();
        ok = bench::RunCurl({"curl", "-K", one.string()}).has_value() && ok;
        const double curlOneTime = MillisecondsSince(start);
        if (round >= 0) {
            sendTimes.push_back(sendTime);
            curlAllTimes.push_back(curlAllTime);
            curlOneTimes.push_back(curlOneTime);
        }
    }
    std::filesystem::remove(all);
    std::filesystem::remove(one);
    if (!ok) {
        std::fprintf(stderr, "a run did not deliver all %d requests (is curl installed?)\n", kRecipients);
        return 1;
    }

    const double send = Median(sendTimes);
    const double curlAll = Median(curlAllTimes);
    const double curlOne = Median(curlOneTimes);
    const double sendPer = send / kRecipients * 1000;
    const double curlPer = (curlAll - curlOne) / (kRecipients - 1) * 1000;
    std::printf("%d recipients, request target %zu bytes, medians of %d rounds\n", kRecipients,
                targets.front().size(), rounds);
    std::printf("SendMail, 99 recipients:      %8.2f ms  (%6.1f us per recipient)\n", send, sendPer);
    std::printf("curl, 99 requests:            %8.2f ms\n", curlAll);
    std::printf("curl, 1 request:              %8.2f ms  (process start-up and first connection)\n", curlOne);
    std::printf("curl, per further request:    %8.1f us\n", curlPer);
    std::printf("ratio SendMail / curl, whole run:    %.2f\n", send / curlAll);
    std::printf("ratio per request (SendMail / curl): %.2f\n", sendPer / curlPer);
    return 0;
}
