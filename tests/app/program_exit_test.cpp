#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace morvane {
namespace {

// The whole program: start-up in an empty folder, a close request from the
// close box, shutdown. Nothing is written to the folder.
TEST(Program, CloseBoxEndsTheProgramAndWritesNothing) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());

    ASSERT_TRUE(InitToolkit());
    bool sawWindow = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* window = WindowWidget(kMainWindow)) {
            sawWindow = true;
            window->close();
            closer.stop();
        }
    });
    closer.start(10);
    RunProgram(); // returns only once the close request ended the loop

    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QDir::setCurrent(previous);
}

} // namespace
} // namespace morvane
