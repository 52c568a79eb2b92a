// Support for tests that drive the program's real widgets, headless.
//
// A GUI test binary links gui_test_main, which starts the toolkit once for
// the whole binary. Each test then opens what it needs; GuiTest closes every
// window again after the test. Code that blocks in its own event loop (a
// dialog, a message box) is driven by steps scheduled with RunLater before
// the call that blocks.
#pragma once

#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace morvane::test {

// Closes all windows after each test and drops queued events before it.
class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs the step once the program waits for input again (inside the next
// WaitEvent, a message box or any other event loop).
void RunLater(std::function<void()> step);

// A message box that was shown and then closed.
struct SeenMessageBox {
    QString title;
    QString text;
    QString details;
    QStringList buttons; // their texts, in the order the box shows them
};

// Closes every message box shown from now on and records it: with the button
// whose text is `press` where the box has one, with OK otherwise. Stops when
// the object is destroyed.
class MessageBoxWatcher {
  public:
    explicit MessageBoxWatcher(const QString& press = {});
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    const std::vector<SeenMessageBox>& seen() const { return seen_; }

  private:
    class Impl;
    Impl* impl_;
    std::vector<SeenMessageBox> seen_;
};

// For a call that returns only through the behaviour under test (a loop
// that ends on a close request): should it still run after `limitMs` milliseconds, the test
// fails with `what` and the test program ends, instead of hanging until the
// suite's time limit. Disarmed when the object goes.
class HangGuard {
  public:
    HangGuard(int limitMs, const char* what);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

  private:
    std::unique_ptr<QTimer> timer_;
};

// A text the test's source writes in UTF-8, as the widgets hold it.
QString Unicode(const char* utf8);

// Lets the toolkit deliver what is pending, then takes every queued event.
std::vector<Event> DrainEvents();

// Types text into a control with real key presses.
void TypeInto(int control, const QString& text);
// Puts the text on the clipboard and pastes it into a control at its caret
// with the keyboard's paste shortcut, as a user would.
void PasteInto(int control, const QString& text);
// Clicks a button control with the mouse.
void ClickControl(int control);
// Sends a close request to a window as its close box would.
void RequestClose(int window);

} // namespace morvane::test
