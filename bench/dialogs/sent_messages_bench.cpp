// The log of sent messages at its size bound, on the real widgets (offscreen):
// how long "Gesendete Nachrichten" takes to load and show 1,000 sends of 99
// recipients and 10 KB each, and how long recording one more send takes.
//
//   QT_QPA_PLATFORM=offscreen build/bench/dialogs/sent_messages_bench [rounds]
//
// The real program starts in a temporary folder that holds such a log.
//   open    - from the menu command to the dialog waiting for input, its
//             window painted once, the newest send selected with its 99
//             recipients and message shown (then "Schließen");
//   search  - one letter typed into "Suchen" until the table shows the sends
//             that hold it (all 1,000: every message has it);
//   record  - what "Absenden" does once the server is done: the record made
//             from the send's outcome and written to the log. The program
//             drops the oldest hundred sends of a full log when it ends
//             (timed apart), so the next run's sends are appends; only the
//             hundred-and-first send of one run rewrites the log itself,
//             also shown apart.
// Each figure is given as wall time and as the processor time the process
// used meanwhile (on a shared machine the wall clock also counts the time
// other work had the processor); a target counts as met by the median.

#include "app/main_window.h"
#include "app/program.h"
#include "app/send_log.h"
#include "bench/support/bench_figures.h"
#include "dialogs/sent_messages_dialog.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"
#include "storage/sent_log.h"
#include "tests/gui/window_idle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace morvane;
using morvane::bench::Median;
using morvane::bench::ProcessorMs;
using morvane::bench::Worst;

constexpr int kSends = 1000;
constexpr int kRecipients = 99;
constexpr std::size_t kMessageBytes = 10 * 1024;
constexpr double kOpenTargetMs = 300;
constexpr double kRecordTargetMs = 10;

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

// The outcome of a send to 99 recipients that the server confirmed for all
// but the last, which it refused.
SendOutcome Outcome(int n) {
    SendOutcome outcome;
    outcome.recipientCount = kRecipients;
    for (int i = 0; i < kRecipients; ++i) {
        const bool last = i == kRecipients - 1;
        outcome.replies.push_back({"Spieler" + std::to_string(n % 50 + i),
                                   last ? "Empf\xE4nger unbekannt" : "Nachricht erfolgreich versendet",
                                   Delivery::Answered, !last});
    }
    return outcome;
}

Text RecipientField(int n) {
    Text list;
    for (int i = 0; i < kRecipients; ++i)
        list += "Spieler" + std::to_string(n % 50 + i) + ";";
    return list;
}

bool Record(int n) {
    return LogSend(RecordOfSend(Outcome(n), RecipientField(n), "Rundbrief " + std::to_string(n), Message(n),
                                "Der Stammesf\xFChrer", 1767225600 + n * 3600),
                   Outcome(n))
        .empty();
}

void Print(const char* what, const std::vector<double>& ms, const std::vector<double>& cpuMs, double target) {
    std::printf("  %-22s wall median %7.2f ms  worst %7.2f ms   processor median %7.2f ms  (%zu)", what,
                Median(ms), Worst(ms), Median(cpuMs), ms.size());
    if (target > 0)
        std::printf("   target %3.0f ms: %s", target, Median(ms) <= target ? "met" : "MISSED");
    std::printf("\n");
}

struct Opening {
    double ms = 0;
    double cpuMs = 0;
    double searchMs = 0;
    double searchCpuMs = 0;
    int rows = 0;
    int recipients = 0;
};

Opening OpenAndClose(Program& program) {
    Opening opening;
    QElapsedTimer clock;
    double cpuStart = 0;
    test::WhenWindowIdle(kSentMessagesDialog, [&] {
        WindowWidget(kSentMessagesDialog)->repaint();
        opening.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        opening.cpuMs = ProcessorMs() - cpuStart;
        opening.rows = TableRowCount(kSentTable);
        opening.recipients = TableRowCount(kSentRecipientTable);
        clock.restart();
        cpuStart = ProcessorMs();
        SetText(kSentSearchField, "u");
        test::WhenWindowIdle(kSentMessagesDialog, [&] {
            WindowWidget(kSentMessagesDialog)->repaint();
            opening.searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            opening.searchCpuMs = ProcessorMs() - cpuStart;
            if (TableRowCount(kSentTable) != kSends)
                opening.rows = -1;
            static_cast<QAbstractButton*>(ControlWidget(kSentCloseButton))->click();
        });
    });
    clock.start();
    cpuStart = ProcessorMs();
    HandleMainEvent(program, {EventKind::Command, kMainWindow, kSentMessagesCommand, EventSubtype::None});
    ProcessPendingInput();
    return opening;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;

    std::printf("Filling the log: %d sends, %d recipients and %zu bytes each...\n", kSends, kRecipients,
                kMessageBytes);
    for (int n = 0; n < kSends; ++n)
        if (!Record(n))
            return 1;
    std::printf(
        "  %s: %.1f MiB, %zu sends\n", std::string(kSentLogFileName).c_str(),
        static_cast<double>(QFileInfo(QString::fromLatin1(kSentLogFileName.data(),
                                                          static_cast<qsizetype>(kSentLogFileName.size())))
                                .size()) /
            (1024.0 * 1024.0),
        LoadSentLog().records.size());

    Program program;
    if (!StartProgram(program))
        return 1;
    ProcessPendingInput();
    std::vector<double> open, openCpu, search, searchCpu;
    bool shown = true;
    for (int round = 0; round < rounds; ++round) {
        const Opening opening = OpenAndClose(program);
        shown = shown && opening.rows == kSends && opening.recipients == kRecipients;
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
    ShutdownProgram();

    // Recording the next run's sends: appends up to the bound, then the
    // rewrite a send makes itself when the log is full.
    std::vector<double> append, appendCpu, rewrite, rewriteCpu;
    const QString logName =
        QString::fromLatin1(kSentLogFileName.data(), static_cast<qsizetype>(kSentLogFileName.size()));
    for (int n = kSends; n < kSends + static_cast<int>(kMaxSentLogEntries - kKeptSentLogEntries) + 1; ++n) {
        const qint64 before = QFileInfo(logName).size();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ProcessorMs();
        if (!Record(n))
            return 1;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = ProcessorMs() - cpuStart;
        const bool rewritten = QFileInfo(logName).size() < before;
        (rewritten ? rewrite : append).push_back(ms);
        (rewritten ? rewriteCpu : appendCpu).push_back(cpuMs);
    }

    std::printf("\n\"Gesendete Nachrichten\" with %d sends (%s):\n", kSends,
                shown ? "all shown" : "NOT ALL SHOWN");
    Print("open and show", open, openCpu, kOpenTargetMs);
    Print("search, one letter", search, searchCpu, 0);
    std::printf("Recording a send of %d recipients and %zu bytes into the full log:\n", kRecipients,
                kMessageBytes);
    Print("appended", append, appendCpu, kRecordTargetMs);
    Print("with a rewrite", rewrite, rewriteCpu, 0);
    std::printf("Dropping the oldest hundred when the program ends:\n");
    Print("rewrite", tidy, tidyCpu, 0);
    return shown ? 0 : 1;
}
