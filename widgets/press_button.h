// A tool button that does one thing when pressed, by the mouse, by Space
// when it has the focus, by its action's shortcut, and over AT-SPI: to
// assistive technology it is a push button whose one action, "Press", does
// what a click does.
//
// A button that shows a state (a forum tag open in the text) has it set by
// the program alone (setShownOn): a press never turns it over by itself,
// and screen readers hear it as checked and pressed, so that neither the
// look nor what a screen reader says can disagree with the text.
#pragma once

#include <QToolButton>

class QAction;

namespace morvane {

class PressButton : public QToolButton {
    Q_OBJECT

  public:
    // Triggers `action` when pressed, showing its icon and taking its text
    // as the accessible name; the action's shortcut is named to screen
    // readers. `action` outlives the button.
    PressButton(QAction& action, QWidget* parent = nullptr);

    QAction& action() const { return action_; }

    // Whether the button shows a state at all, and which.
    void setShowsState(bool shows);
    bool showsState() const { return isCheckable(); }
    void setShownOn(bool on) { setChecked(on); }

  protected:
    // The state is the program's: a press leaves it to the action.
    void nextCheckState() override {}

  private:
    QAction& action_;
};

} // namespace morvane
