// The whole program, as the menu would start it, sending to a loopback
// server, for tests that kill it midway or strike its disk with a power cut
// and start it again. It says what the player would see on its standard
// output, one line each, at once:
//
//   START  TAB  <recipients>       the recipient field once the window is up
//   BOX    TAB  <title> TAB <text> each message box, as it is answered
//   SENT   TAB  <recipients>       the recipient field after "Absenden"
//
// in UTF-8, each line break shown as "\n". What it does is the test's to say,
// in its environment (the program itself reads none):
//
//   MORVANE_PROBE_PORT    the loopback port sends go to (server number 1: 127.0.0.1)
//   MORVANE_PROBE_SEND    "1": presses "Absenden" once the window is up
//   MORVANE_PROBE_ANSWER  the button every box is answered with (none: as
//                         Escape); "halten": the box stays open until the
//                         process is killed
//   MORVANE_PROBE_CLOSE   "1": closes the window at the end
#include "app/main_window.h"
#include "app/program.h"
#include "tests/support/php_web_server.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using morvane::MainWindow;

void Say(const QString& what, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("%s\t%s\n", what.toUtf8().constData(), line.toUtf8().constData());
    std::fflush(stdout);
}

MainWindow* TheMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    return nullptr;
}

bool Asked(const char* name) {
    return qgetenv(name) == "1";
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString answer = QString::fromUtf8(qgetenv("MORVANE_PROBE_ANSWER"));
    morvane::SetMessageBoxResponder([answer](const morvane::MessageBoxContent& box) {
        Say(QStringLiteral("BOX"), box.title + QLatin1Char('\t') + box.text);
        if (answer == QStringLiteral("halten")) {
            for (;;)
                QThread::sleep(60);
        }
        return answer;
    });
    std::optional<morvane::MailServer> server;
    if (const int port = qEnvironmentVariableIntValue("MORVANE_PROBE_PORT"); port > 0)
        server = morvane::test_support::LoopbackMailServer(port, nullptr);
    QTimer::singleShot(0, [] {
        MainWindow* window = TheMainWindow();
        if (window == nullptr)
            return;
        Say(QStringLiteral("START"), window->composed().recipients);
        if (Asked("MORVANE_PROBE_SEND")) {
            window->countRecipients();
            window->sendAction()->trigger();
            Say(QStringLiteral("SENT"), window->composed().recipients);
        }
        if (Asked("MORVANE_PROBE_CLOSE"))
            window->close();
    });
    const int code = morvane::RunProgram(server);
    std::fflush(stdout);
    std::_Exit(code);
}
