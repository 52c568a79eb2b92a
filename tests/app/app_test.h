// A fixture that runs the real main window in a temporary working folder and
// feeds the queued events through the program's own main-loop handler.
#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "gui_test.h"

#include <QDir>
#include <QTemporaryDir>

namespace morvane::test {

class AppTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        PrepareFolder();
        ASSERT_TRUE(StartProgram(program));
        Pump();
    }

    void TearDown() override {
        GuiTest::TearDown();
        QDir::setCurrent(previousFolder_);
    }

    // Puts files in the working folder before the program starts.
    virtual void PrepareFolder() {}

    // Hands every pending event to the main loop's handler, as the loop
    // would; false once a close request ended the loop.
    bool Pump() {
        for (const Event& event : DrainEvents())
            if (!HandleMainEvent(program, event))
                return false;
        return true;
    }

    // Chooses a menu item or toolbar button and lets the main loop handle it.
    void Command(int command) {
        HandleMainEvent(program, {EventKind::Command, kMainWindow, command, EventSubtype::None});
    }

    Program program;

  private:
    QTemporaryDir folder_;
    QString previousFolder_;
};

} // namespace morvane::test
