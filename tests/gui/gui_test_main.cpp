// Starts the toolkit once for a whole GUI test binary, always headless.
#include "platform/toolkit.h"

#include <gtest/gtest.h>

#include <QByteArray>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    morvane::InitToolkit();
    const int result = RUN_ALL_TESTS();
    morvane::ShutdownToolkit();
    return result;
}
