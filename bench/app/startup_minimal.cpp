// The yardsticks of the start-up benchmark: the least a Qt Widgets program
// does to show a window of the main window's size, and, with --text, the
// same window showing one label. The first text a program shows sets up the
// fonts (fontconfig's configuration, FreeType, HarfBuzz), which no window
// with any text can do without: that is the floor for the messenger's window.
//
//   startup_minimal [--text]

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(550, 500);
    if (text)
        (new QLabel(QStringLiteral("Empf\u00e4nger:"), &window))->setGeometry(0, 5, 100, 15);
    window.show();
    return app.exec();
}
