// How a reply body is judged.
#pragma once

#include "text/text_operations.h"

#include <cstddef>
#include <string_view>

namespace morvane {

// The line of a reply body the user is shown: the body up to its first NUL
// byte, spaces trimmed at both ends, then the part after its last CR (all of
// it without a CR) with every LF removed. A body ending in a line break
// therefore gives the empty line. The result is not trimmed again.
Text ReplyLine(std::string_view body);

// True when the reply line, trimmed of spaces, is exactly the success text.
bool IsSuccessLine(std::string_view replyLine);

// A reply line as the user is shown it: at most kShownLineLimit bytes of it,
// followed by "\x85" (cp1252 for the ellipsis) when it was longer. A server
// can send a line of megabytes; no one reads that in a message box.
inline constexpr size_t kShownLineLimit = 300;
Text ShownLine(std::string_view line);

// What the "Servermeldung" box shows for a returned line: the line as it is,
// or the unknown-error text when it is empty or only spaces.
Text ServerMessageText(std::string_view line);

} // namespace morvane
