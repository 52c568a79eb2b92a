// The log of sent messages at its size bound, on the real widgets (offscreen):
// how long "Gesendete Nachrichten" takes to load and show 1,000 sends of 99
// recipients and 10 KB each, and how long recording one more send takes.
//
//   QT_QPA_PLATFORM=offscreen build/bench/dialogs/sent_messages_bench [rounds]
//
// The dialog runs in a temporary folder that holds such a log.
//   open    - from the call that opens the dialog to the dialog waiting for
//             input, its window painted once, the newest send selected with
//             its 99 recipients and message shown (then "Schließen");
//   search  - one letter put into "Suchen" until the table, painted, shows
//             the sends that hold it (all 1,000: every message has it);
//   look    - what "Absenden" does before anything goes out: which of its 99
//             recipients already have the same subject and text (a message
//             of the log, and one that is not in it), asked of the index
//             the program builds from the log on a thread of its own at its
//             start (that build is timed apart);
//   record  - what "Absenden" writes once the server is done: the record of
//             the send appended to the log. The program drops the oldest
//             hundred sends of a full log when it ends (timed apart), so the
//             next run's sends are appends; only the hundred-and-first send
//             of one run rewrites the log itself, also shown apart.
// Each figure is given as wall time and as the processor time the process
// used meanwhile (on a shared machine the wall clock also counts the time
// other work had the processor); a target counts as met by the median.

#include "bench/support/bench_figures.h"
#include "dialogs/sent_messages_dialog.h"
#include "send/delivered_index.h"
#include "storage/sent_log.h"
#include "storage/sent_message.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace morvane;
using morvane::bench::Median;
using morvane::bench::PrintFigures;
using morvane::bench::ProcessorMs;
using morvane::bench::Worst;

constexpr int kSends = 1000;
constexpr int kRecipients = 99;
constexpr std::size_t kMessageBytes = 10 * 1024;
constexpr double kOpenTargetMs = 300;
constexpr double kRecordTargetMs = 10;
constexpr double kLookTargetMs = 10;

// A tribe notice of 10 KB, lines of German text with umlauts.
Text Message(int n) {
    Text message;
    while (message.size() < kMessageBytes)
        message +=
            "Angriff auf die Burg von K\xF6nig Bj\xF6rn um 20 Uhr, alle Truppen bereithalten. Nachricht " +
            std::to_string(n) + "\r\n";
    message.resize(kMessageBytes);
    return message;
}

// A send to 99 recipients that the server confirmed for all but the last,
// which it refused.
SentRecord Record(int n) {
    SentRecord record{
        1767225600 + n * 3600, "Rundbrief " + std::to_string(n), Message(n), "Der Stammesf\xFChrer", {}};
    for (int i = 0; i < kRecipients; ++i) {
        const bool last = i == kRecipients - 1;
        record.recipients.push_back({"Spieler" + std::to_string(n % 50 + i),
                                     last ? RecipientOutcome::Refused : RecipientOutcome::Delivered,
                                     last ? "Empf\xE4nger unbekannt" : ""});
    }
    return record;
}

bool Append(int n) {
    return AppendToSentLog(Record(n)).saved.ok;
}

int RowsOf(const QDialog* dialog, const char* table) {
    const auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(table));
    return view ? view->model()->rowCount() : -1;
}

struct Opening {
    double ms = 0;
    double cpuMs = 0;
    double searchMs = 0;
    double searchCpuMs = 0;
    bool allShown = false;
};

// Opens the dialog and, once it waits for input, times its first paint,
// then a search, then closes it. A timer stands in for the user: it looks
// for the dialog from the dialog's own event loop.
Opening OpenSearchAndClose() {
    Opening opening;
    QElapsedTimer clock;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        user.stop();
        dialog->repaint();
        opening.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        opening.cpuMs = ProcessorMs() - opening.cpuMs;
        const bool opened =
            RowsOf(dialog, "messageTable") == kSends && RowsOf(dialog, "recipientTable") == kRecipients;

        clock.restart();
        const double cpuStart = ProcessorMs();
        dialog->findChild<QLineEdit*>(QStringLiteral("searchField"))->setText(QStringLiteral("u"));
        dialog->repaint();
        opening.searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        opening.searchCpuMs = ProcessorMs() - cpuStart;
        opening.allShown = opened && RowsOf(dialog, "messageTable") == kSends;
        dialog->findChild<QAbstractButton*>(QStringLiteral("closeButton"))->click();
    });
    user.start();
    clock.start();
    opening.cpuMs = ProcessorMs();
    QByteArray geometry;
    RunSentMessagesDialog(nullptr, geometry, false);
    return opening;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;

    std::printf("Filling the log: %d sends, %d recipients and %zu bytes each...\n", kSends, kRecipients,
                kMessageBytes);
    for (int n = 0; n < kSends; ++n)
        if (!Append(n))
            return 1;
    const QString logName =
        QString::fromLatin1(kSentLogFileName.data(), static_cast<qsizetype>(kSentLogFileName.size()));
    std::printf("  %s: %.1f MiB, %zu sends\n", qPrintable(logName),
                static_cast<double>(QFileInfo(logName).size()) / (1024.0 * 1024.0),
                LoadSentLog().records.size());

    // The look before "Absenden", for a message of the log (the one sent
    // last, all 99 recipients of the list found) and for a new one.
    std::vector<double> build, buildCpu, lookFound, lookFoundCpu, lookNew, lookNewCpu;
    const SentRecord last = Record(kSends - 1);
    std::vector<Text> list;
    for (const SentRecipient& recipient : last.recipients)
        list.push_back(recipient.name);
    bool looked = true;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ProcessorMs();
        const DeliveredIndex index = DeliveredIndex::FromLog(LoadSentLog());
        build.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        buildCpu.push_back(ProcessorMs() - cpuStart);
        for (int i = 0; i < 100; ++i) {
            for (const bool found : {true, false}) {
                const Text& message = found ? last.message : Message(kSends);
                clock.restart();
                const double lookCpuStart = ProcessorMs();
                const AlreadyReached reached = index.Look(last.subject, message, list);
                (found ? lookFound : lookNew).push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                (found ? lookFoundCpu : lookNewCpu).push_back(ProcessorMs() - lookCpuStart);
                // All but the refused last one have it.
                looked = looked && reached.recipients.size() == (found ? list.size() - 1 : 0);
            }
        }
    }

    std::vector<double> open, openCpu, search, searchCpu, load, loadCpu;
    bool shown = true;
    for (int round = 0; round < rounds; ++round) {
        // The part of opening that reads the file and groups the sends.
        QElapsedTimer loadClock;
        loadClock.start();
        const double loadCpuStart = ProcessorMs();
        SentLogLoad loaded = LoadSentLog();
        shown = shown && GroupSentMessages(std::move(loaded.records), loaded.links).size() == kSends;
        load.push_back(static_cast<double>(loadClock.nsecsElapsed()) / 1e6);
        loadCpu.push_back(ProcessorMs() - loadCpuStart);

        const Opening opening = OpenSearchAndClose();
        shown = shown && opening.allShown;
        open.push_back(opening.ms);
        openCpu.push_back(opening.cpuMs);
        search.push_back(opening.searchMs);
        searchCpu.push_back(opening.searchCpuMs);
    }
    // What the program does when it ends: the oldest hundred dropped ahead
    // of time.
    QElapsedTimer tidyClock;
    tidyClock.start();
    const double tidyCpuStart = ProcessorMs();
    if (!TidySentLog().ok)
        return 1;
    const std::vector<double> tidy{static_cast<double>(tidyClock.nsecsElapsed()) / 1e6};
    const std::vector<double> tidyCpu{ProcessorMs() - tidyCpuStart};

    // Recording the next run's sends: appends up to the bound, then the
    // rewrite a send makes itself when the log is full.
    std::vector<double> append, appendCpu, rewrite, rewriteCpu;
    for (int n = kSends; n < kSends + static_cast<int>(kMaxSentLogEntries - kKeptSentLogEntries) + 1; ++n) {
        const qint64 before = QFileInfo(logName).size();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ProcessorMs();
        if (!Append(n))
            return 1;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = ProcessorMs() - cpuStart;
        const bool rewritten = QFileInfo(logName).size() < before;
        (rewritten ? rewrite : append).push_back(ms);
        (rewritten ? rewriteCpu : appendCpu).push_back(cpuMs);
    }

    std::printf("\n\"Gesendete Nachrichten\" with %d sends (%s):\n", kSends,
                shown ? "all shown" : "NOT ALL SHOWN");
    PrintFigures("open and show", open, openCpu, kOpenTargetMs);
    PrintFigures("of it, load and group", load, loadCpu, 0);
    PrintFigures("search, one letter", search, searchCpu, 0);
    std::printf("Before \"Absenden\" to %d recipients, with the full log (%s):\n", kRecipients,
                looked ? "found as logged" : "NOT FOUND AS LOGGED");
    PrintFigures("look, a logged message", lookFound, lookFoundCpu, kLookTargetMs);
    PrintFigures("look, a new message", lookNew, lookNewCpu, kLookTargetMs);
    PrintFigures("index, built at start", build, buildCpu, 0);
    std::printf("Recording a send of %d recipients and %zu bytes into the full log:\n", kRecipients,
                kMessageBytes);
    PrintFigures("appended", append, appendCpu, kRecordTargetMs);
    PrintFigures("with a rewrite", rewrite, rewriteCpu, 0);
    std::printf("Dropping the oldest hundred when the program ends:\n");
    PrintFigures("rewrite", tidy, tidyCpu, 0);
    return shown && looked ? 0 : 1;
}
