// The one event source of every dialog loop.
#pragma once

#include "platform/toolkit.h"

namespace morvane {

// Waits for the next event that the dialog `window` acts on: a close request
// for that window, or an event of one of its own controls. Everything else
// (the other windows' controls, menus, toolbars and close boxes, and input
// the program does not handle) is taken from the queue and dropped, which is
// what keeps the windows behind a dialog inert while it runs.
Event WaitDialogEvent(int window);

} // namespace morvane
