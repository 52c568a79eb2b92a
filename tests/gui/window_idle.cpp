/*
 * Polls through zero timers until the window is open and the event queue is empty, then runs the
 * step once from the running loop.
 */
#include "tests/gui/window_idle.h"

#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"

#include <QApplication>
#include <QTimer>

namespace morvane::test {

void WhenWindowIdle(int window, std::function<void()> step) {
    QTimer::singleShot(0, qApp, [window, step = std::move(step)]() mutable {
        if (QueuedEventCount() > 0 || !IsWindowOpen(window)) {
            WhenWindowIdle(window, std::move(step));
            return;
        }
        step();
    });
}

} // namespace morvane::test
