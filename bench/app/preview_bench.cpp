// "Vorschau" beside the message in the real main window (offscreen):
//
//   - a key press in a 10 KB message of tribe mail (tags, quotes, emoticons,
//     umlauts) until both the message and the preview that follows it are
//     painted again, at the end of the text and in its middle, beside the
//     same key press with the preview hidden (target: 16 ms);
//   - in a 1 MB message of tags that never pair up: a key press (the
//     preview waits for the typing to pause), and the longest the event
//     loop is held up when it then shows it.
//
//   QT_QPA_PLATFORM=offscreen build/bench/app/preview_bench [key presses]   (default 60)
#include "app/main_window.h"
#include "app/message_preview.h"
#include "bench/support/bench_figures.h"
#include "widgets/message_edit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace morvane;
using morvane::bench::Median;
using morvane::bench::PrintFigures;
using morvane::bench::ProcessorMs;
using morvane::bench::Worst;

constexpr qsizetype kMessageChars = 10 * 1024;
constexpr double kKeyTargetMs = 16;

// A tribe notice of about 10 KB: paragraphs with the forum's tags, quotes
// and emoticons, and German text.
QString TribeMail() {
    const QString paragraph =
        QStringLiteral("[b]Angriff[/b] auf die Burg von König Björn um 20 Uhr, alle Truppen bereithalten :-) "
                       "Wer [i]nicht[/i] kann, meldet sich bis 18 Uhr bei mir ;-)\n"
                       "[quote]Späher: 300 Reiter und [u]viele[/u] Bogenschützen an der Grenze.[/quote]\n"
                       "Danach treffen wir uns im Forum XD\n\n");
    QString mail;
    while (mail.size() < kMessageChars)
        mail += paragraph;
    mail.truncate(kMessageChars);
    return mail;
}

// A megabyte of tags that never pair up, across each other, in lines of
// some 100 characters. (One line of a megabyte is slow in the message
// editor itself, preview or not: writing_bench.)
QString MegabyteOfTags() {
    QString tags;
    for (int piece = 0; tags.size() < 1024 * 1024; ++piece)
        tags += piece % 4 == 3 ? QStringLiteral("[quote][b]x[/i]y[u] :-)\n")
                               : QStringLiteral("[quote][b]x[/i]y[u] :-) ");
    return tags;
}

void CaretTo(MessageEdit& message, bool end) {
    QTextCursor cursor = message.textCursor();
    cursor.setPosition(end ? message.document()->characterCount() - 1
                           : message.document()->characterCount() / 2);
    message.setTextCursor(cursor);
    message.ensureCursorVisible();
}

struct Presses {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    bool followed = true; // a new preview came with every key
};

// Key presses, each timed until the window has handled it (the preview's
// update comes in the next pass of the event loop) and both panes are
// painted again.
Presses Press(MessageEdit& message, MessagePreview& preview, int presses) {
    Presses result;
    for (int press = 0; press < presses; ++press) {
        const QChar key = QLatin1Char(static_cast<char>('a' + press % 26));
        const QTextDocument* before = preview.document();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ProcessorMs();
        QTest::keyClick(&message, key.toLatin1());
        QCoreApplication::processEvents();
        message.viewport()->repaint();
        if (preview.isVisible())
            preview.viewport()->repaint();
        result.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        result.cpuMs.push_back(ProcessorMs() - cpuStart);
        // Each key a new preview.
        if (preview.isVisible())
            result.followed = result.followed && preview.document() != before;
        QTest::qWait(30); // a fast typist
    }
    return result;
}

// The longest single pass of the event loop while `milliseconds` go by.
double LongestPassMs(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    double longest = 0;
    while (clock.elapsed() < milliseconds) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, static_cast<double>(pass.nsecsElapsed()) / 1e6);
    }
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    auto* message = window.findChild<MessageEdit*>(QStringLiteral("messageEdit"));
    auto* preview = window.findChild<MessagePreview*>(QStringLiteral("messagePreview"));
    if (!message || !preview)
        return 1;
    window.setPreviewSignature("Der Stammesf\xFChrer\r\n[i]Ehre und Treue[/i]");
    message->setFocus();

    std::printf("A message of %lld characters, %d key presses:\n", static_cast<long long>(kMessageChars),
                presses);
    bool followed = true;
    for (const bool shown : {false, true}) {
        window.previewAction()->setChecked(shown);
        for (const bool end : {true, false}) {
            message->setPlainText(TribeMail());
            CaretTo(*message, end);
            QTest::qWait(50);
            const Presses result = Press(*message, *preview, presses);
            followed = followed && result.followed;
            const char* what = shown ? (end ? "preview shown, at the end" : "preview shown, in the middle")
                                     : (end ? "preview hidden, at the end" : "preview hidden, in the middle");
            PrintFigures(what, result.ms, result.cpuMs, shown ? kKeyTargetMs : 0);
        }
    }

    std::printf("A megabyte of tags that never pair up, the preview shown:\n");
    message->setPlainText(MegabyteOfTags());
    CaretTo(*message, true);
    QTest::qWait(MessagePreview::kPauseMs + 500);
    std::vector<double> held;
    // The preview waits for the pause here: it does not follow each key.
    const Presses keys = Press(*message, *preview, std::min(presses, 10));
    for (int round = 0; round < std::min(presses, 5); ++round) {
        QTest::keyClick(message, 'x');
        held.push_back(LongestPassMs(MessagePreview::kPauseMs + 300));
    }
    PrintFigures("key press (preview waits)", keys.ms, keys.cpuMs, kKeyTargetMs);
    std::printf("  %-30s longest pass of the event loop: median %6.2f ms  worst %6.2f ms (%zu)\n",
                "preview shown after the pause", Median(held), Worst(held), held.size());
    if (!followed)
        std::printf("THE PREVIEW DID NOT FOLLOW EVERY KEY\n");
    return followed ? 0 : 1;
}
