// Measures how long the messenger takes from process start to its first
// shown main window, and its peak memory then, beside a minimal Qt Widgets
// program in the same binary (so both are built and linked the same way).
//
//   startup_bench [runs]        runs each program as a fresh process, prints
//                               the median and best wall time and peak RSS
//
// Uses the platform Qt picks (set QT_QPA_PLATFORM=offscreen without a display,
// or run under Xvfb for a real X server). Runs in a temporary folder, so no
// profile file is read.

#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit_qt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reports once the watched window has been painted, then ends the process.
class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("shown %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            _exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

int RunMessenger() {
    morvane::Program program;
    program.server = morvane::BuildMailServer();
    if (!morvane::StartProgram(program))
        return 1;
    FirstPaint watcher;
    morvane::WindowWidget(morvane::kMainWindow)->installEventFilter(&watcher);
    morvane::RunMainLoop(program);
    return 1;
}

int RunMinimal(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.setFixedSize(550, 500);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return app.exec();
}

struct Figures {
    std::vector<double> millis;
    std::vector<long> peakKiB;
};

Figures Measure(const QString& self, const char* mode, int runs) {
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(self, {"--child", mode});
        if (!child.waitForReadyRead(30'000)) {
            std::fprintf(stderr, "%s did not show its window\n", mode);
            child.kill();
            child.waitForFinished();
            continue;
        }
        const QByteArray line = child.readLine();
        figures.millis.push_back(clock.nsecsElapsed() / 1e6);
        child.waitForFinished();
        long kib = 0;
        std::sscanf(line.constData(), "shown %ld", &kib);
        figures.peakKiB.push_back(kib);
    }
    return figures;
}

template <typename T> T Median(std::vector<T> values) {
    if (values.empty())
        return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* name, const Figures& f) {
    if (f.millis.empty())
        return;
    std::printf("%-10s start-up to first paint: median %7.1f ms, best %7.1f ms; peak RSS median %6.1f MiB "
                "(%zu runs)\n",
                name, Median(f.millis), *std::min_element(f.millis.begin(), f.millis.end()),
                Median(f.peakKiB) / 1024.0, f.millis.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "messenger") == 0 ? RunMessenger() : RunMinimal(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    // Alternate so both see the same machine conditions.
    Figures messenger;
    Figures minimal;
    for (int run = 0; run < runs; ++run) {
        const Figures one = Measure(self, "messenger", 1);
        const Figures two = Measure(self, "minimal", 1);
        messenger.millis.insert(messenger.millis.end(), one.millis.begin(), one.millis.end());
        messenger.peakKiB.insert(messenger.peakKiB.end(), one.peakKiB.begin(), one.peakKiB.end());
        minimal.millis.insert(minimal.millis.end(), two.millis.begin(), two.millis.end());
        minimal.peakKiB.insert(minimal.peakKiB.end(), two.peakKiB.begin(), two.peakKiB.end());
    }
    Report("messenger", messenger);
    Report("minimal", minimal);
    if (!messenger.millis.empty() && !minimal.millis.empty())
        std::printf("messenger / minimal: time %.2fx, peak memory %.2fx\n",
                    Median(messenger.millis) / Median(minimal.millis),
                    static_cast<double>(Median(messenger.peakKiB)) / Median(minimal.peakKiB));
    return 0;
}
