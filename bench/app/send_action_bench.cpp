// Times the program's real send action ("Absenden" through the main loop's
// handler, with its progress window and its final box, offscreen) for 99
// recipients against a loopback keep-alive server and, in the same run, the
// curl command-line tool sending the same 99 requests over one connection.
//
// The program's time includes recording the send in the log of sent
// messages as it goes (an entry before the first request and one per reply) and
// the log's one sync to the disk at its end, in a temporary folder on the
// disk; the run checks that every round was recorded whole.
//
// For each it reports the client time per recipient: wall time and CPU time
// of the sending thread (for curl, of the process, less a run with one
// request, which holds its start-up), and the server-side gap between two
// requests as the server sees them arrive.
//
//   send_action_bench [rounds] [full]   (default 15; medians are printed)
//
// With "full", the log already holds nearly 16 MiB of earlier sends like this
// one, as after months of use: each send then starts by reading all of it.
#include "app/main_window.h"
#include "app/program.h"
#include "bench/support/bench_figures.h"
#include "bench/support/curl_tool.h"
#include "mail/mail_request.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/signature_block.h"
#include "platform/toolkit.h"
#include "storage/sent_log.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace morvane;
using morvane::bench::Median;
using Clock = std::chrono::steady_clock;

constexpr int kRecipients = 99;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Micros(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

double CpuMicros(const rusage& usage) {
    return Micros(usage.ru_utime) + Micros(usage.ru_stime);
}

double ThreadCpuMicros() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return CpuMicros(usage);
}

// When each request reached the server.
class Arrivals {
  public:
    void Record() {
        std::lock_guard lock(mutex_);
        times_.push_back(Clock::now());
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return times_.size();
    }
    // Median gap between consecutive arrivals from index `from` on.
    double MedianGapMicros(size_t from) const {
        std::lock_guard lock(mutex_);
        std::vector<double> gaps;
        for (size_t i = from + 1; i < times_.size(); ++i)
            gaps.push_back(Micros(times_[i] - times_[i - 1]));
        return gaps.empty() ? 0 : Median(gaps);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> times_;
};

// Closes the program's final message box as soon as it is shown, and notes
// when that was: the end of the send as the user sees it.
class BoxCloser : public QObject {
  public:
    Clock::time_point shownAt;
    Text text;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                shownAt = Clock::now();
                text = box->text().toStdString();
                QTimer::singleShot(0, box, &QMessageBox::accept);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const bool fullLog = argc > 2 && std::string(argv[2]) == "full";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    Arrivals arrivals;
    test_support::ScriptedHttpServer server([&arrivals](int) {
        arrivals.Record();
        return test_support::ScriptedReply{
            {test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet")}};
    });
    if (server.Port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }

    Program program;
    if (!StartProgram(program))
        return 1;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    program.server = test_support::LoopbackMailServer(server.Port());
    const bench::TribeNotice notice = bench::MakeTribeNotice(kRecipients);
    const Text& recipients = notice.recipients;
    const Text& subject = notice.subject;
    const Text& message = notice.message;
    program.profile = notice.profile;
    SetText(kRecipientField, recipients);
    SetText(kSubjectField, subject);
    // The text area shows CR LF as one line break and gives it back so.
    SetText(kMessageArea, message);
    QApplication::processEvents();
    while (PollEvent()) {
    }
    size_t seeded = 0;
    if (fullLog) {
        // Room is left for the rounds' own sends, so that none of them
        // rewrites the file.
        SentRecord earlier{1, subject, GetText(kMessageArea), "", {}};
        for (int i = 0; i < kRecipients; ++i)
            earlier.recipients.push_back(
                {RecipientAt(NormaliseRecipientList(recipients), i), RecipientOutcome::Delivered, {}});
        const Text entry = SentLogEntry(earlier);
        Text bytes;
        while (bytes.size() + entry.size() < kMaxSentLogBytes - 4 * 1024 * 1024 &&
               seeded + static_cast<size_t>(rounds) + 2 < kMaxSentLogEntries) {
            bytes += entry;
            ++seeded;
        }
        std::FILE* log = std::fopen(std::string(kSentLogFileName).c_str(), "wb");
        if (log == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), log) != bytes.size()) {
            std::fprintf(stderr, "cannot write the log\n");
            return 1;
        }
        std::fclose(log);
        std::printf("log seeded with %zu sends, %zu bytes\n", seeded, bytes.size());
    }

    // The same 99 request targets the program sends, for curl.
    const std::vector<Text> targets = bench::RequestTargets(program.server.mailHost, program.profile,
                                                            recipients, subject, GetText(kMessageArea));
    const auto dir = std::filesystem::temp_directory_path();
    const auto all = dir / ("morvane-send-bench-" + std::to_string(getpid()) + "-all.cfg");
    const auto one = dir / ("morvane-send-bench-" + std::to_string(getpid()) + "-one.cfg");
    bench::WriteCurlConfig(all, targets, targets.size(), server.Port());
    bench::WriteCurlConfig(one, targets, 1, server.Port());

    BoxCloser closer;
    qApp->installEventFilter(&closer);
    const Event press{EventKind::Control, kMainWindow, kSendButton, EventSubtype::Clicked};

    std::vector<double> programWall, programCpu, programGap, curlWall, curlCpu, curlGap;
    bool ok = true;
    for (int round = -1; round < rounds && ok; ++round) { // round -1 warms up
        size_t before = arrivals.Count();
        const double cpuStart = ThreadCpuMicros();
        const auto start = Clock::now();
        HandleMainEvent(program, press);
        const double sendCpu = ThreadCpuMicros() - cpuStart;
        const double sendWall = Micros(closer.shownAt - start);
        ok = closer.text == "Nachricht erfolgreich versendet" && arrivals.Count() - before == kRecipients;
        const double sendGap = arrivals.MedianGapMicros(before);

        before = arrivals.Count();
        auto curlStart = Clock::now();
        const double allCpu = bench::RunCurl({"curl", "-K", all.string()}).value_or(-1);
        const double allWall = Micros(Clock::now() - curlStart);
        ok = ok && allCpu >= 0 && arrivals.Count() - before == kRecipients;
        const double allGap = arrivals.MedianGapMicros(before);

        curlStart = Clock::now();
        const double oneCpu = bench::RunCurl({"curl", "-K", one.string()}).value_or(-1);
        const double oneWall = Micros(Clock::now() - curlStart);
        ok = ok && oneCpu >= 0;
        if (round >= 0) {
            programWall.push_back(sendWall / kRecipients);
            programCpu.push_back(sendCpu / kRecipients);
            programGap.push_back(sendGap);
            curlWall.push_back((allWall - oneWall) / (kRecipients - 1));
            curlCpu.push_back((allCpu - oneCpu) / (kRecipients - 1));
            curlGap.push_back(allGap);
        }
    }
    qApp->removeEventFilter(&closer);
    const SentLogLoad log = LoadSentLog();
    if (ok && (log.records.size() != seeded + static_cast<size_t>(rounds) + 1 || !log.unfinished.empty() ||
               DeliveredCount(log.records.back()) != kRecipients)) {
        std::fprintf(stderr, "the log of sent messages does not hold every send whole\n");
        ok = false;
    }
    std::filesystem::remove(all);
    std::filesystem::remove(one);
    ShutdownProgram();
    if (!ok) {
        std::fprintf(stderr, "a run did not deliver all %d requests (is curl installed?)\n", kRecipients);
        return 1;
    }

    std::printf("%d recipients, request target %zu bytes, medians of %d rounds, per recipient in us\n",
                kRecipients, targets.front().size(), rounds);
    std::printf("                               wall     CPU   server-side gap\n");
    std::printf("program (send action, window) %7.1f %7.1f %7.1f\n", Median(programWall), Median(programCpu),
                Median(programGap));
    std::printf("curl, one connection          %7.1f %7.1f %7.1f\n", Median(curlWall), Median(curlCpu),
                Median(curlGap));
    std::printf("ratio program / curl          %7.2f %7.2f %7.2f\n", Median(programWall) / Median(curlWall),
                Median(programCpu) / Median(curlCpu), Median(programGap) / Median(curlGap));
    return 0;
}
