// How a reply body is judged.
#pragma once

#include "platform/text_operations.h"

#include <string_view>

namespace morvane {

// The line of a reply body the user is shown: the body up to its first NUL
// byte, spaces trimmed at both ends, then the part after its last CR (all of
// it without a CR) with every LF removed. A body ending in a line break
// therefore gives the empty line. The result is not trimmed again.
Text ReplyLine(std::string_view body);

// True when the reply line, trimmed of spaces, is exactly the success text.
bool IsSuccessLine(std::string_view replyLine);

// What the "Servermeldung" box shows for a returned line: the line as it is,
// or the unknown-error text when it is empty or only spaces.
Text ServerMessageText(std::string_view line);

} // namespace morvane
