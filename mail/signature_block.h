// The signature block every recipient finds under the message.
#pragma once

#include "text/text_operations.h"

#include <string_view>

namespace morvane {

// CR LF, 35 underscores, CR LF: the line between message and signature.
inline constexpr std::string_view kSignatureSeparator = "\r\n___________________________________\r\n";

// The message followed by the separator and the signature; the message alone
// when the signature is empty.
Text WithSignatureBlock(std::string_view message, std::string_view signature);

} // namespace morvane
