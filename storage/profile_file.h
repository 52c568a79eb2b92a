// The profile file: the sender's identity kept from one run to the next.
//
// Four parts in a fixed order, each line ended by CR LF except the last:
// user ID, password (plain text, as typed), server number, signature. The
// signature is written as it is, its inner line breaks as CR LF, with nothing
// after it; an empty signature leaves the CR LF after the server number as the
// last bytes. Values are written without trimming or checking.
//
// Since the file holds the password, it is readable and writable by its owner
// only (0600), also when it replaces a file with wider rights.
#pragma once

#include "storage/save_result.h"
#include "storage/sender_profile.h"

#include <string_view>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kProfileFileName = "qev_config.cfg";

// Never fails: a missing or unreadable file gives an empty profile, a short
// one leaves the missing values empty. Each of the first three lines is one
// value with the spaces at its ends removed; the signature is every line
// after the third, joined by CR LF, with the spaces at its two ends removed.
// Lines may end in CR LF, LF, a lone CR or NUL.
SenderProfile LoadProfile();

// Replaces the file with the profile as it stands. On failure the old file,
// or none, stays on disk as it was, and the result says why.
[[nodiscard]] SaveResult SaveProfile(const SenderProfile& profile);

} // namespace morvane
