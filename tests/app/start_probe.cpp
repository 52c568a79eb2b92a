// The whole program, started as the menu would start it, with every message
// box it shows closed at once and written to standard output: the title, a
// tab and the text, in UTF-8, each line break shown as "\n". A start that
// shows a box and ends can so be looked at from another process; the exit
// code is the program's.
#include "app/program.h"
#include "gui_test.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Outlives the program, so it is never destroyed.
    auto* boxes = new morvane::test::MessageBoxWatcher;
    const int code = morvane::RunProgram();
    for (const morvane::test::SeenMessageBox& box : boxes->seen()) {
        QString text = box.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("%s\t%s\n", box.title.toUtf8().constData(), text.toUtf8().constData());
    }
    std::fflush(stdout);
    std::_Exit(code);
}
