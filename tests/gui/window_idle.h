// For programs that drive a modal window from inside its own loop (the
// screenshots, the benchmarks): a step runs once the window is open and its
// loop has taken every queued event.
#pragma once

#include <functional>

namespace morvane::test {

// Runs `step` from the event loop once `window` is open and no event waits.
void WhenWindowIdle(int window, std::function<void()> step);

} // namespace morvane::test
