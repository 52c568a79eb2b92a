// Support for tests that drive the program's real widgets, headless.
//
// A GUI test binary links gui_test_main, which makes the application once
// for the whole binary. GuiTest closes every top-level window left open
// after each test (the test owns them). A dialog that blocks in its own
// event loop is driven by steps scheduled before the call that blocks
// (RunLater, WhenShown); message boxes are answered before they are asked
// for, through the program's seam (MessageBoxWatcher).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/message_box.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QTimer;

namespace morvane::test {

class GuiTest : public ::testing::Test {
  protected:
    void TearDown() override;
};

// Runs the step once the event loop runs again (a dialog's, a message box's
// or any other).
void RunLater(std::function<void()> step);

// Runs the step from the event loop as soon as a visible top-level widget of
// type T is the active modal widget (or, for a window that is not modal, is
// shown) and no posted event waits, giving it that widget.
template <typename T> void WhenShown(std::function<void(T*)> step);

// A message box the program asked for, and how it was answered.
struct SeenMessageBox {
    QString title;
    QString text;
    QString details;
    QStringList buttons; // their texts, in the order the box shows them
};

// Answers every message box the program asks for from now on, without
// showing it, and records it: with the button whose text is `press` where
// the box has one, as Escape would otherwise (OK where the box has one).
// Answers given to AnswerNext go first, one box each. The newest watcher
// answers; boxes are shown again when the last one is destroyed.
class MessageBoxWatcher {
  public:
    explicit MessageBoxWatcher(const QString& press = {});
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    // The answer for the next box not yet answered.
    void AnswerNext(const QString& press) { next_.push_back(press); }
    const std::vector<SeenMessageBox>& seen() const { return seen_; }

  private:
    QString Answer(const MessageBoxContent& box);

    QString press_;
    std::deque<QString> next_;
    std::vector<SeenMessageBox> seen_;
};

// For a call that returns only through the behaviour under test: should it
// still run after `limitMs` milliseconds, the test fails with `what` and the
// test program ends, instead of hanging until the suite's time limit.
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

// The child of `root` with that objectName, or failing that with that
// accessible name; fails the test (and gives null) when there is none.
QWidget* FindNamed(const QWidget* root, const QString& name);
template <typename T> T* Find(const QWidget* root, const QString& name) {
    auto* widget = qobject_cast<T*>(FindNamed(root, name));
    EXPECT_NE(widget, nullptr) << "no " << T::staticMetaObject.className() << " named " << name.toStdString();
    return widget;
}
// The button of `root` that shows this text (mnemonic '&' left out).
QAbstractButton* FindButton(const QWidget* root, const QString& text);

// Types text into a widget with real key presses ('\n' is Return, '\t' Tab).
void TypeInto(QWidget* widget, const QString& text);
// Puts the text on the clipboard and pastes it into the widget at its caret
// with the keyboard's paste shortcut, as a user would.
void PasteInto(QWidget* widget, const QString& text);
// Clicks a button with the mouse.
void Click(QAbstractButton* button);
// Clicks a widget with the mouse as the window system delivers it: a window
// below a modal dialog does not get it.
void ClickThroughTheWindowSystem(QWidget* widget);
// Asks a window to close as its close box would.
void RequestClose(QWidget* window);

// --- Template definitions ---------------------------------------------------

void WhenShownImpl(const QMetaObject& type, std::function<void(QWidget*)> step);

template <typename T> void WhenShown(std::function<void(T*)> step) {
    WhenShownImpl(T::staticMetaObject,
                  [step = std::move(step)](QWidget* widget) { step(static_cast<T*>(widget)); });
}

} // namespace morvane::test
