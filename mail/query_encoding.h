// The two transformations a value goes through before it stands in the query
// of a mail request.
#pragma once

#include "text/text_operations.h"

#include <string_view>

namespace morvane {

// Encodes one query value byte by byte: the digits, A-Z, a-z, "-", "_" and "."
// stay as they are, a space becomes "+", and every other byte (bytes 128 to
// 255 included) becomes "%" and two upper-case hex digits, e.g. 0xE4 -> "%E4".
// No line-break or character-set conversion happens; "" encodes to "".
Text EncodeQueryValue(std::string_view value);

// The MD5 digest (RFC 1321) of exactly the password's bytes, as 32 lower-case
// hex digits. The password itself never leaves the program; only this does.
Text PasswordDigest(std::string_view password);

} // namespace morvane
