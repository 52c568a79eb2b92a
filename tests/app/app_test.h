// A fixture that runs the real main window in a temporary working folder and
// feeds the queued events through the program's own main-loop handler.
#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "app/send_action.h"
#include "gui_test.h"
#include "tests/support/php_web_server.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace morvane::test {

class AppTest : public GuiTest {
  protected:
    // Puts files into the working folder before the program starts.
    virtual void PrepareFolder() {}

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

    // Starts the program again in the same folder, with the same dictionary
    // folders, once this run has ended (a close request was handled).
    void StartAgain() {
        CloseWindow(kMainWindow);
        DrainEvents();
        const std::vector<std::string> folders = program.dictionaryFolders;
        program = Program{};
        program.dictionaryFolders = folders;
        ASSERT_TRUE(StartProgram(program));
        ASSERT_TRUE(Pump());
    }

    // Ends this run as the close box would, then starts it again.
    void CloseAndStartAgain() {
        ASSERT_FALSE(HandleMainEvent(program, {EventKind::CloseRequest, kMainWindow, 0, EventSubtype::None}));
        StartAgain();
    }

    Program program;

  private:
    QTemporaryDir folder_;
    QString previousFolder_;
};

// An AppTest that composes a message and presses "Absenden".
class SendTest : public AppTest {
  protected:
    // Sends go to the loopback server on `port`, as the tests' sender.
    void SendTo(int port) {
        program.server = test_support::LoopbackMailServer(port);
        program.profile = {"4711", "geheim", "1", ""};
    }

    void Compose(const QString& recipients, const QString& subject, const QString& message) {
        TypeInto(kRecipientField, recipients);
        TypeInto(kSubjectField, subject);
        TypeInto(kMessageArea, message);
        ASSERT_TRUE(Pump());
        ASSERT_TRUE(IsControlEnabled(kSendButton));
    }

    // Presses "Absenden" and lets the main loop run the send action.
    void PressSend() {
        ClickControl(kSendButton);
        ASSERT_TRUE(Pump());
    }

    // The same, pressing "Abbrechen" in the progress window as soon as
    // `cancelNow` holds (asked every 20 ms while the send runs).
    void PressSendAndCancelWhen(const std::function<bool()>& cancelNow) {
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&cancelNow] {
            auto* cancel = qobject_cast<QAbstractButton*>(ControlWidget(kProgressCancelButton));
            if (cancel != nullptr && cancelNow())
                cancel->click();
        });
        clicker.start(20);
        PressSend();
    }
};

} // namespace morvane::test
