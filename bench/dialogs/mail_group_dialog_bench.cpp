// Opens and closes the real mail group dialog over large address books, with
// and without accessibility (as under a screen reader), and prints each
// figure against its target.
//
//   xvfb-run -a dbus-run-session build/bench/dialogs/mail_group_dialog_bench [rounds]
//
// Each case runs in a child process of its own, since accessibility is
// chosen when Qt starts: in a temporary folder holding a mail group file of
// the case's size, the dialog is run as the main window runs it, over a
// stand-in main window, and a timer in the dialog's own loop leaves it with
// "Abbruch" (or "OK.", which saves every row first). Accessibility needs an X display
// and a session bus, which xvfb-run and dbus-run-session provide; on it the
// AT-SPI bus is started first and a stand-in screen reader asks for every
// event, as a desktop session with a screen reader would have it. Without a
// display every case runs offscreen and the accessibility cases are skipped.
//
// Each figure is given as wall time and as the processor time the process
// used meanwhile (on a shared machine the wall clock also counts the time
// other work had the processor); a target counts as met by the median wall
// time. Measured, in the child:
//   open  - from the call to the dialog waiting for input, its window painted
//           once; with accessibility, the stand-in screen reader then
//           reads every cell of the table (timed apart) before the dialog
//           closes, so that closing lets go of an accessible object per cell;
//   close - from the "Abbruch" click until the dialog has returned and the
//           event loop has handled everything the closing left pending;
//   save  - the same for "OK.", which writes every row before it closes.

#include "bench/support/bench_figures.h"
#include "dialogs/mail_group_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace morvane;
using morvane::bench::Median;
using morvane::bench::ProcessorMs;
using morvane::bench::Worst;

// --- Child: one opening and closing of the real dialog ------------------------

void WriteMailGroupFile(int rows) {
    std::ofstream out("mailgroup.cfg", std::ios::binary);
    for (int i = 0; i < rows; ++i)
        out << "Spieler" << i << "\r\nStamm der Nordmark " << i % 97 << "\r\nVerb\xfcndeter seit Runde "
            << i % 500 << "\r\n";
}

// What a screen reader asks of a table it walks: every cell's name. Qt then
// holds one accessible object per cell, which closing the dialog must let go.
int ReadEveryCell(QTreeView* view) {
    view->doItemsLayout();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    const int children = table ? table->childCount() : 0;
    int named = 0;
    for (int i = 0; i < children; ++i)
        if (QAccessibleInterface* cell = table->child(i); cell && !cell->text(QAccessible::Name).isNull())
            ++named;
    return named;
}

// Runs the event loop until `done` holds or `limitMs` have passed.
void WaitFor(const std::function<bool()>& done, int limitMs) {
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() >= limitMs)
            loop.quit();
    });
    poll.start(10);
    if (!done())
        loop.exec();
}

// Lets the event loop handle everything queued so far.
void HandlePending() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

int RunChild(int argc, char** argv, int rows, bool save) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    WriteMailGroupFile(rows);

    QWidget mainWindow;
    mainWindow.resize(550, 500);
    mainWindow.show();
    // The accessibility bridge comes on once it has found the AT-SPI bus.
    WaitFor(
        [] {
            return !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") || QAccessible::isActive();
        },
        5000);
    HandlePending();

    QElapsedTimer clock;
    double openMs = -1;
    double openCpuMs = 0;
    double clickedCpuMs = 0;
    qint64 clickedAt = 0;
    int shownRows = -1;
    int readCells = 0;
    double readCpuMs = 0;
    // Runs in the dialog's own loop until the dialog waits for input.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<MailGroupDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        dialog->repaint();
        openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        openCpuMs = ProcessorMs() - openCpuMs;
        auto* table = dialog->findChild<QTreeView*>(QStringLiteral("groupTable"));
        shownRows = table ? table->model()->rowCount() : -1;
        if (QAccessible::isActive() && table) {
            const double readStart = ProcessorMs();
            readCells = ReadEveryCell(table);
            readCpuMs = ProcessorMs() - readStart;
        }
        auto* button = dialog->findChild<QAbstractButton*>(save ? QStringLiteral("okButton")
                                                                : QStringLiteral("cancelButton"));
        clickedAt = clock.nsecsElapsed();
        clickedCpuMs = ProcessorMs();
        if (button)
            button->click();
    });
    watch.start(0);
    clock.start();
    openCpuMs = ProcessorMs();
    QByteArray geometry;
    const MailGroupResult result = RunMailGroupDialog(&mainWindow, geometry);
    HandlePending();
    const double closeMs = static_cast<double>(clock.nsecsElapsed() - clickedAt) / 1e6;
    const double closeCpuMs = ProcessorMs() - clickedCpuMs;
    const bool saved = !save || (result.saved && QFileInfo("mailgroup.cfg").size() > 0);
    std::printf("%d %d %.1f %.1f %.1f %.1f %d %d %.1f\n", shownRows, QAccessible::isActive() ? 1 : 0, openMs,
                closeMs, openCpuMs, closeCpuMs, saved ? 1 : 0, readCells, readCpuMs);
    QDir::setCurrent(QDir::tempPath());
    return shownRows == rows && saved ? 0 : 1;
}

// --- Parent: every case, side by side -----------------------------------------

struct Case {
    const char* name;
    int rows;
    bool accessible;
    bool save;
    double targetOpenMs;  // 0: none
    double targetCloseMs; // of "Abbruch", or of "OK." when save
};

const Case kCases[] = {
    {"10,000 rows, accessibility on ", 10'000, true, false, 500, 500},
    {"10,000 rows, accessibility off", 10'000, false, false, 0, 0},
    {"100,000 rows, accessibility on ", 100'000, true, false, 500, 500},
    {"100,000 rows, accessibility off", 100'000, false, false, 300, 300},
    {"100,000 rows, OK. (save)       ", 100'000, false, true, 0, 500},
};

struct Figures {
    std::vector<double> open;
    std::vector<double> close;
    std::vector<double> openCpu;
    std::vector<double> closeCpu;
    std::vector<double> readCpu;
    int readCells = 0;
    bool accessibilityActive = true;
    bool failed = false;
};

void PrintFigure(const char* what, const std::vector<double>& ms, const std::vector<double>& cpuMs,
                 double target) {
    std::printf("  %-6s wall median %7.1f ms  worst %7.1f ms   processor median %7.1f ms", what, Median(ms),
                Worst(ms), Median(cpuMs));
    if (target > 0)
        std::printf("   target %4.0f ms: %s", target, Median(ms) <= target ? "met" : "MISSED");
    std::printf("\n");
}

Figures RunCase(const QString& self, const Case& c, int rounds, bool display) {
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
        if (c.accessible)
            env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        else
            env.remove("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {"--child", QString::number(c.rows), c.save ? "save" : "cancel"});
        if (!child.waitForFinished(600'000) || child.exitCode() != 0) {
            figures.failed = true;
            return figures;
        }
        int rows = 0;
        int active = 0;
        double open = 0;
        double close = 0;
        double openCpu = 0;
        double closeCpu = 0;
        int saved = 0;
        int readCells = 0;
        double readCpu = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%d %d %lf %lf %lf %lf %d %d %lf", &rows,
                        &active, &open, &close, &openCpu, &closeCpu, &saved, &readCells, &readCpu) != 9) {
            figures.failed = true;
            return figures;
        }
        figures.accessibilityActive = figures.accessibilityActive && active == 1;
        figures.open.push_back(open);
        figures.close.push_back(close);
        figures.openCpu.push_back(openCpu);
        figures.closeCpu.push_back(closeCpu);
        figures.readCpu.push_back(readCpu);
        figures.readCells = readCells;
    }
    return figures;
}

// As in a desktop session with a screen reader: the AT-SPI bus runs (asking
// for its address starts it) and a client has asked the registry for every
// object, window and focus event, so the program's accessibility bridge
// really sends them. Without a listener it would send none.
std::optional<QDBusConnection> ListenLikeAScreenReader() {
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    if (!address.isValid())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "stand-in screen reader");
    if (!bus.isConnected())
        return std::nullopt;
    for (const char* events : {"object:", "window:", "focus:"}) {
        QDBusMessage registration =
            QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                           "org.a11y.atspi.Registry", "RegisterEvent");
        registration << QString::fromLatin1(events);
        if (bus.call(registration).type() == QDBusMessage::ErrorMessage)
            return std::nullopt;
    }
    return bus;
}

int RunParent(const QString& self, int rounds) {
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    std::printf("mail group dialog, %d rounds per case, %s\n", rounds,
                display ? "X display (xcb)" : "offscreen (no display: accessibility cases skipped)");
    // Stays connected while the children run, as a screen reader would.
    std::optional<QDBusConnection> screenReader;
    if (display) {
        screenReader = ListenLikeAScreenReader();
        std::printf("a stand-in screen reader listens to every event: %s\n", screenReader ? "yes" : "NO");
    }
    int status = 0;
    for (const Case& c : kCases) {
        std::printf("%s\n", c.name);
        if (c.accessible && !display) {
            std::printf("  skipped\n");
            continue;
        }
        const Figures figures = RunCase(self, c, rounds, display);
        if (figures.failed) {
            std::printf("  FAILED (the child did not show, close or save every row)\n");
            status = 1;
            continue;
        }
        if (c.accessible && !figures.accessibilityActive) {
            std::printf("  accessibility did not come on (no AT-SPI bus?)\n");
            status = 1;
        }
        PrintFigure("open", figures.open, figures.openCpu, c.targetOpenMs);
        if (c.accessible) {
            std::printf("  (between them the stand-in screen reader read %d cells of the table in %.1f ms)\n",
                        figures.readCells, Median(figures.readCpu));
        }
        PrintFigure(c.save ? "save" : "close", figures.close, figures.closeCpu, c.targetCloseMs);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child")
        return RunChild(argc, argv, std::atoi(argv[2]), std::string(argv[3]) == "save");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QCoreApplication app(argc, argv);
    return RunParent(QCoreApplication::applicationFilePath(), rounds);
}
