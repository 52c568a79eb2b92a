/*
 * Ties a tool button to a QAction and describes it to assistive technology. A click, whether from
 * the user or from doAction, triggers the action, and the action's enabledChanged signal sets
 * whether the button is enabled. The accessible object keeps no state of its own: it reads the
 * button and its action on each query.
 */
#include "widgets/press_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>

#include <mutex>

namespace morvane {
namespace {

// What AT-SPI offers of a PressButton: "Press" (a click), and its state
// read from the button.
class PressButtonAccessible : public QAccessibleWidget {
  public:
    explicit PressButtonAccessible(PressButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    PressButton* button() const { return static_cast<PressButton*>(object()); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        if (button()->showsState()) {
            state.checkable = true;
            state.checked = button()->isChecked();
            // A button that is on counts as pressed even while nobody holds it down; isDown alone
            // covers only the moment of the press.
            state.pressed = state.pressed || button()->isChecked();
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Accelerator)
            return button()->action().shortcut().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // Tested again here because a caller may ask by name for an action that actionNames no
            // longer lists.
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        const QKeySequence shortcut = button()->action().shortcut();
        if (name == pressAction() && !shortcut.isEmpty())
            return {shortcut.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

QAccessibleInterface* PressButtonFactory(const QString& className, QObject* object) {
    // Only the exact class name is answered; for other names the null result leaves the object to
    // Qt's other factories.
    if (className == QLatin1String(PressButton::staticMetaObject.className()))
        if (auto* button = qobject_cast<PressButton*>(object))
            return new PressButtonAccessible(button);
    return nullptr;
}

} // namespace

PressButton::PressButton(QAction& action, QWidget* parent) : QToolButton(parent), action_(action) {
    static std::once_flag factory;
    // The factory serves the whole process, so the first button built installs it for all later
    // ones.
    std::call_once(factory, [] { QAccessible::installFactory(PressButtonFactory); });
    setIcon(action.icon());
    setAccessibleName(action.text());
    setToolTip(QString());
    setAutoRaise(true);
    // Tab reaches it; a click leaves the focus in the field being typed in.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, &action, &QAction::trigger);
    connect(&action, &QAction::enabledChanged, this, &QWidget::setEnabled);
}

void PressButton::setShowsState(bool shows) {
    // showsState reads this same flag back, so no second field can drift from it.
    setCheckable(shows);
}

} // namespace morvane
