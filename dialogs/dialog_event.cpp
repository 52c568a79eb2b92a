/*
 * Blocks on the toolkit's queue until a close request or control event carries the dialog's window
 * number.
 */
#include "dialogs/dialog_event.h"

namespace morvane {

Event WaitDialogEvent(int window) {
    while (true) {
        const Event event = WaitEvent();
        const bool own = event.window == window;
        if (own && (event.kind == EventKind::CloseRequest || event.kind == EventKind::Control))
            return event;
    }
}

} // namespace morvane
