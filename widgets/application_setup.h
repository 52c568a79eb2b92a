// What every window of the program shares, set once on the application:
// the platform's style (its standard icons made only when drawn), German
// texts for Qt's own buttons and menus, and the program's icon.
#pragma once

#include <span>

namespace morvane {

// Call once, right after the QApplication is made.
void SetUpApplication(std::span<const unsigned char> programIconIco);

} // namespace morvane
