#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_qt.h"
#include "platform/toolkit_state.h"

#include <QAction>
#include <QSignalBlocker>

namespace morvane {

// --- Checked menu items --------------------------------------------------------

void SetMenuItemChecked(int command, bool checked) {
    QAction* action = MenuAction(command);
    if (!action)
        return;
    if (!action->isCheckable()) {
        action->setCheckable(true);
        // Qt flips the mark before the item reports its command; the mark
        // is the program's to set, so the flip is taken back.
        QObject::connect(action, &QAction::triggered, action, [action](bool flipped) {
            const QSignalBlocker quiet(action);
            action->setChecked(!flipped);
        });
    }
    action->setChecked(checked);
}

void SetMenuItemText(int command, const Text& text) {
    if (QAction* action = MenuAction(command))
        action->setText(FromCp1252(text));
}

} // namespace morvane
