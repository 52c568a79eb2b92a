// Times the program's real send action (RunSendAction: the send job on its
// worker thread, the progress window shown modal over a window, offscreen,
// and the final box) for 99 recipients against a loopback keep-alive server
// and, in the same run, the curl command-line tool sending the same 99
// requests over one connection.
//
// The program's time includes recording the send in the log of sent
// messages as it goes, in a temporary folder on the disk: before each
// request its entry, synced to the disk (fdatasync) before the request
// leaves, one entry per reply, and the end, synced; the run checks that
// every round was recorded whole. It also times one such sync alone.
//
// For each it reports the client time per recipient: wall time; CPU time
// (for the program, of the whole process less the server's thread, so the
// window's thread and the send's worker together; for curl, of the process,
// less a run with one request, which holds its start-up); and the
// server-side gap between two requests as the server sees them arrive.
//
//   send_action_bench [rounds] [full] [<n>ms]   (default 15; medians are printed)
//
// With "full", the log already holds nearly 16 MiB of earlier sends like this
// one, as after months of use: each send then starts by reading all of it.
// With "<n>ms" (say "5ms", a fast game server), the server answers each
// request n milliseconds after it arrived; the whole send is then set beside
// curl's 99 requests, which the wait then dominates.
#include "app/send_action.h"
#include "bench/support/bench_figures.h"
#include "bench/support/curl_tool.h"
#include "mail/recipient_list.h"
#include "platform/file_sync.h"
#include "storage/sent_log.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"
#include "widgets/widget_text.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

double CpuMicros(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Micros(usage.ru_utime) + Micros(usage.ru_stime);
}

// When each request reached the server, and the CPU time of the server's
// own thread then.
class Arrivals {
  public:
    void Record() {
        const double cpu = CpuMicros(RUSAGE_THREAD);
        std::lock_guard lock(mutex_);
        times_.push_back(Clock::now());
        serverCpu_ = cpu;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return times_.size();
    }
    Clock::time_point At(size_t index) const {
        std::lock_guard lock(mutex_);
        return times_.at(index);
    }
    double ServerCpuMicros() const {
        std::lock_guard lock(mutex_);
        return serverCpu_;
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
    double serverCpu_ = 0;
};

// Closes the program's final message box as soon as it is shown, and notes
// when that was: the end of the send as the user sees it.
class BoxCloser : public QObject {
  public:
    Clock::time_point shownAt;
    QString text;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                shownAt = Clock::now();
                text = box->text();
                QTimer::singleShot(0, box, &QMessageBox::accept);
            }
        }
        return false;
    }
};

// One sync of an entry appended in the current folder, as the log makes
// before each request, `apart` after the one before: the median of `times`,
// in microseconds. A disk that has been idle for a while may take longer.
double OneSyncMicros(int times, std::chrono::milliseconds apart) {
    const char* name = "sync-bench.log";
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const std::string entry(80, 'x');
    std::vector<double> syncs;
    for (int i = 0; i < times; ++i) {
        if (::write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()))
            break;
        const auto start = Clock::now();
        morvane::SyncFileData(fd);
        syncs.push_back(Micros(Clock::now() - start));
        std::this_thread::sleep_for(apart);
    }
    ::close(fd);
    ::unlink(name);
    return Median(syncs);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    bool fullLog = false;
    int replyAfterMs = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "full")
            fullLog = true;
        else if (arg.size() > 2 && arg.ends_with("ms"))
            replyAfterMs = std::atoi(arg.c_str());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    Arrivals arrivals;
    test_support::ScriptedHttpServer server([&arrivals, replyAfterMs](int) {
        arrivals.Record();
        std::this_thread::sleep_for(std::chrono::milliseconds(replyAfterMs));
        return test_support::ScriptedReply{
            {test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet")}};
    });
    if (server.Port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }

    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const MailServer mailServer = test_support::LoopbackMailServer(server.Port());
    const bench::TribeNotice notice = bench::MakeTribeNotice(kRecipients);
    SenderProfile profile = notice.profile;
    const ComposedMessage composed{ToWidgetText(notice.recipients), ToWidgetText(notice.subject),
                                   ToWidgetText(notice.message)};
    QWidget window;
    window.resize(550, 500);
    window.show();

    size_t seeded = 0;
    if (fullLog) {
        // Room is left for the rounds' own sends, so that none of them
        // rewrites the file.
        SentRecord earlier{1, notice.subject, notice.message, "", {}};
        for (const Text& name : CleanRecipientList(notice.recipients))
            earlier.recipients.push_back({name, RecipientOutcome::Delivered, {}});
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
    const std::vector<Text> targets = bench::RequestTargets(mailServer.mailHost, profile, notice.recipients,
                                                            notice.subject, notice.message);
    const auto dir = std::filesystem::temp_directory_path();
    const auto all = dir / ("morvane-send-bench-" + std::to_string(getpid()) + "-all.cfg");
    const auto one = dir / ("morvane-send-bench-" + std::to_string(getpid()) + "-one.cfg");
    bench::WriteCurlConfig(all, targets, targets.size(), server.Port());
    bench::WriteCurlConfig(one, targets, 1, server.Port());

    BoxCloser closer;
    qApp->installEventFilter(&closer);

    std::vector<double> programWall, programCpu, programGap, curlWall, curlCpu, curlGap;
    // The whole send, from "Absenden" to the box, and curl's 99 requests
    // without its start-up (taken from the run with one request).
    std::vector<double> programWhole, curlWhole;
    // The program's fixed costs: from "Absenden" to the first request, and
    // from the last request to the box.
    std::vector<double> firstRequest, afterLastRequest;
    bool ok = true;
    for (int round = -1; round < rounds && ok; ++round) { // round -1 warms up
        size_t before = arrivals.Count();
        const double serverCpuStart = arrivals.ServerCpuMicros();
        const double cpuStart = CpuMicros(RUSAGE_SELF);
        const auto start = Clock::now();
        std::optional<SentMessageLink> continued;
        // Each round sends the message anew: no question before it.
        DeliveredIndex delivered;
        const SendReport report = RunSendAction(&window, profile, mailServer, composed, continued, delivered);
        const double sendCpu =
            CpuMicros(RUSAGE_SELF) - cpuStart - (arrivals.ServerCpuMicros() - serverCpuStart);
        const double sendWall = Micros(closer.shownAt - start);
        ok = report.allConfirmed &&
             closer.text ==
                 QStringLiteral("Nachricht erfolgreich versendet\nAn alle 99 Empfänger zugestellt.") &&
             arrivals.Count() - before == kRecipients;
        const double sendGap = arrivals.MedianGapMicros(before);
        if (ok) {
            firstRequest.push_back(Micros(arrivals.At(before) - start));
            afterLastRequest.push_back(Micros(closer.shownAt - arrivals.At(before + kRecipients - 1)));
        }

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
            programWhole.push_back(sendWall);
            curlWhole.push_back((allWall - oneWall) * kRecipients / (kRecipients - 1));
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
    if (!ok) {
        std::fprintf(stderr, "a run did not deliver all %d requests (is curl installed?)\n", kRecipients);
        return 1;
    }

    std::printf("%d recipients, request target %zu bytes, server answers after %d ms, medians of %d rounds\n",
                kRecipients, targets.front().size(), replyAfterMs, rounds);
    std::printf("whole send: program %.1f ms, curl's %d requests %.1f ms, ratio %.3f\n",
                Median(programWhole) / 1000, kRecipients, Median(curlWhole) / 1000,
                Median(programWhole) / Median(curlWhole));
    std::printf("per recipient in us\n");
    std::printf("                               wall     CPU   server-side gap\n");
    std::printf("program (send action, window) %7.1f %7.1f %7.1f\n", Median(programWall), Median(programCpu),
                Median(programGap));
    std::printf("curl, one connection          %7.1f %7.1f %7.1f\n", Median(curlWall), Median(curlCpu),
                Median(curlGap));
    std::printf("ratio program / curl          %7.2f %7.2f %7.2f\n", Median(programWall) / Median(curlWall),
                Median(programCpu) / Median(curlCpu), Median(programGap) / Median(curlGap));
    std::printf("program, whole send: %.0f us to the first request, %.0f us from the last one to the box\n",
                Median(firstRequest), Median(afterLastRequest));
    std::printf(
        "one sync of an entry on this disk (fdatasync): %.0f us one after another, %.0f us %d ms apart\n",
        OneSyncMicros(200, std::chrono::milliseconds(0)),
        OneSyncMicros(200, std::chrono::milliseconds(replyAfterMs)), replyAfterMs);
    return 0;
}
