// Measures how long the messenger takes from process start to its first
// painted main window, and its peak memory by then, side by side in the same
// run with two yardsticks (startup_minimal): a minimal Qt Widgets window, and
// the same window showing one label, the least any window with a text costs.
// All are the real executables; a small probe library preloaded into each
// reports the first painted frame (first_frame_probe.cpp), so none of them
// is changed for the measurement.
//
//   startup_bench [runs] [--detail] [--messenger <program>] [--with <file>]...
//
// Each run starts the three programs once each, in a rotating order, in a
// temporary folder that is empty (so no profile file is read) but for a
// copy of each file given with --with (a settings file, say). Prints the
// median and best wall time, the median processor time and the median peak
// resident memory of each, and the messenger's ratios to each yardstick
// against the targets (judged on the wall time; the processor time is the
// steadier figure on a busy machine). --detail adds where the resident
// memory is at the first frame, per mapping, for the mappings where the
// messenger and the minimal window differ by 32 KiB or more. --messenger
// measures another build of the program (an older one, say) in place of the
// one built beside this benchmark.
//
// Uses the platform Qt picks (set QT_QPA_PLATFORM=offscreen without a
// display). The machine's load average is printed with the figures: time
// ratios are only worth comparing on an otherwise idle machine.

#include "bench/support/bench_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using morvane::bench::Median;

constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.3;
constexpr long kDetailKiB = 32;

struct Figures {
    std::vector<double> millis;
    std::vector<long> peakKiB;
    // Processor time (user and system) the program used until then: less
    // swayed than the wall time by other work on a busy machine.
    std::vector<double> cpuMillis;
    // Resident KiB per mapping at the first frame, one value per run.
    QMap<QByteArray, std::vector<long>> mappings;
};

struct Program {
    const char* name;
    QString path;
    QStringList arguments;
    Figures figures;
};

void RunOnce(Program& program, const QString& folder, bool detail) {
    Figures& figures = program.figures;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FIRST_FRAME_PROBE));
    if (detail)
        environment.insert(QStringLiteral("MORVANE_PROBE_DETAIL"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    // Qt's warnings about the platform are the same in every run.
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program.path, program.arguments);
    while (!child.canReadLine() && child.waitForReadyRead(30'000)) {
    }
    if (!child.canReadLine()) {
        std::fprintf(stderr, "%s did not show its window\n", program.name);
        child.kill();
        child.waitForFinished();
        return;
    }
    const double millis = clock.nsecsElapsed() / 1e6;
    long kib = 0;
    long cpuMicros = 0;
    if (std::sscanf(child.readLine().constData(), "shown %ld %ld", &kib, &cpuMicros) != 2) {
        std::fprintf(stderr, "%s reported no figures\n", program.name);
        child.kill();
        child.waitForFinished();
        return;
    }
    child.waitForFinished();
    figures.millis.push_back(millis);
    figures.peakKiB.push_back(kib);
    figures.cpuMillis.push_back(cpuMicros / 1e3);
    while (child.canReadLine()) {
        const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
        if (fields.size() == 3 && fields[0] == "rss")
            figures.mappings[fields[2]].push_back(fields[1].toLong());
    }
}

// A mapping absent from a run held nothing resident in it.
long MedianOf(const Figures& figures, const QByteArray& mapping) {
    std::vector<long> values = figures.mappings.value(mapping);
    values.resize(figures.millis.size(), 0);
    return Median(values);
}

void Report(const char* name, const Figures& f) {
    if (f.millis.empty())
        return;
    std::printf("%-14s to first frame: median %6.1f ms (best %6.1f), processor %6.1f ms; peak RSS %5.1f MiB "
                "(%zu runs)\n",
                name, Median(f.millis), *std::min_element(f.millis.begin(), f.millis.end()),
                Median(f.cpuMillis), Median(f.peakKiB) / 1024.0, f.millis.size());
}

void ReportMappings(const Figures& messenger, const Figures& minimal) {
    struct Row {
        QByteArray mapping;
        long messengerKiB;
        long minimalKiB;
    };
    std::vector<Row> rows;
    long messengerTotal = 0;
    long minimalTotal = 0;
    QMap<QByteArray, bool> names;
    for (const QByteArray& name : messenger.mappings.keys() + minimal.mappings.keys())
        names[name] = true;
    for (const QByteArray& name : names.keys()) {
        rows.push_back({name, MedianOf(messenger, name), MedianOf(minimal, name)});
        messengerTotal += rows.back().messengerKiB;
        minimalTotal += rows.back().minimalKiB;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::abs(a.messengerKiB - a.minimalKiB) > std::abs(b.messengerKiB - b.minimalKiB);
    });
    std::printf("\nresident at the first frame, KiB (median per mapping): messenger, minimal, difference\n");
    for (size_t i = 0; i < rows.size() && std::abs(rows[i].messengerKiB - rows[i].minimalKiB) >= kDetailKiB;
         ++i)
        std::printf("  %7ld %7ld %+7ld  %s\n", rows[i].messengerKiB, rows[i].minimalKiB,
                    rows[i].messengerKiB - rows[i].minimalKiB, rows[i].mapping.constData());
    std::printf("  %7ld %7ld %+7ld  all mappings\n", messengerTotal, minimalTotal,
                messengerTotal - minimalTotal);
}

QByteArray LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readLine().split(' ');
    return fields.size() >= 3 ? fields[0] + " " + fields[1] + " " + fields[2] : QByteArray("unknown");
}

void ReportRatios(const Figures& messenger, const Program& yardstick) {
    if (messenger.millis.empty() || yardstick.figures.millis.empty())
        return;
    const double time = Median(messenger.millis) / Median(yardstick.figures.millis);
    const double processor = Median(messenger.cpuMillis) / Median(yardstick.figures.cpuMillis);
    const double memory = static_cast<double>(Median(messenger.peakKiB)) / Median(yardstick.figures.peakKiB);
    std::printf("messenger / %-14s time %.2fx (target %.2fx: %s; processor time %.2fx), peak memory %.2fx "
                "(target %.2fx: %s)\n",
                yardstick.name, time, kTimeTarget, time <= kTimeTarget ? "met" : "missed", processor, memory,
                kMemoryTarget, memory <= kMemoryTarget ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    int runs = 21;
    bool detail = false;
    QString messengerPath = QStringLiteral(MESSENGER_PROGRAM);
    QStringList seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--detail") == 0)
            detail = true;
        else if (std::strcmp(argv[i], "--messenger") == 0 && i + 1 < argc)
            messengerPath = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--with") == 0 && i + 1 < argc)
            seeds << QString::fromLocal8Bit(argv[++i]);
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    for (const QString& seed : seeds) {
        if (!QFile::copy(seed, folder.filePath(QFileInfo(seed).fileName()))) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(seed));
            return 1;
        }
    }
    Program programs[] = {
        {"messenger", messengerPath, {}, {}},
        {"minimal", QStringLiteral(MINIMAL_PROGRAM), {}, {}},
        {"minimal+text", QStringLiteral(MINIMAL_PROGRAM), {QStringLiteral("--text")}, {}},
    };
    constexpr int kPrograms = 3;
    std::printf("messenger: %s\n", qPrintable(messengerPath));
    std::printf("load average before: %s\n", LoadAverage().constData());
    for (int run = 0; run < runs; ++run)
        // Rotate the order so all see the same machine conditions.
        for (int i = 0; i < kPrograms; ++i)
            RunOnce(programs[(run + i) % kPrograms], folder.path(), detail);
    std::printf("load average after:  %s\n", LoadAverage().constData());
    for (const Program& program : programs)
        Report(program.name, program.figures);
    if (programs[0].figures.millis.empty())
        return 1;
    ReportRatios(programs[0].figures, programs[1]);
    ReportRatios(programs[0].figures, programs[2]);
    if (detail)
        ReportMappings(programs[0].figures, programs[1].figures);
    return 0;
}
