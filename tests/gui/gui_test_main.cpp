// Makes the application once for a whole GUI test binary, always headless.
#include "widgets/application_setup.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "gui-test";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    morvane::SetUpApplication({});
    return RUN_ALL_TESTS();
}
