#include "app/main_window.h"
#include "app/program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace morvane {
namespace {

// The whole program: start-up in an empty folder, the close box, the end.
// Nothing is written to the folder, and the exit code is 0.
TEST(Program, CloseBoxEndsTheProgramAndWritesNothing) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "program-exit-test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());

    bool sawWindow = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow*>(window) && window->isVisible()) {
                sawWindow = true;
                window->close();
                closer.stop();
            }
        }
    });
    closer.start(10);
    // A close box that did not end the program would leave it running here.
    QTimer::singleShot(20'000, [] { QApplication::exit(99); });
    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(
        QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    QDir::setCurrent(previous);
}

} // namespace
} // namespace morvane
