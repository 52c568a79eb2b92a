// The profile file: the sender's identity kept from one run to the next.
//
// Four parts in a fixed order, each line ended by CR LF except the last:
// user ID, password (plain text, as typed), server number, signature. The
// signature is written as it is, its inner line breaks as CR LF, with nothing
// after it; an empty signature leaves the CR LF after the server number as the
// last bytes. Values are written without trimming.
//
// Saving and loading give back exactly what was saved: the password keeps
// spaces at either end and the signature every line, a final line break
// included. Only the user ID and the server number, digits by nature, lose
// spaces at their ends on loading (a file edited by hand may have them).
//
// Since the file holds the password, it is readable and writable by its owner
// only (0600), also when it replaces a file with wider rights.
#pragma once

#include "storage/file_stamp.h"
#include "storage/save_result.h"
#include "storage/sender_profile.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kProfileFileName = "qev_config.cfg";

// No value of the profile may be longer, in bytes; a file holding a longer
// one is refused whole. Far beyond any real signature, small enough to load
// at once.
inline constexpr std::size_t kMaxProfileValueBytes = 64 * 1024;
// The largest file SaveProfile writes: four values and three CR LF.
inline constexpr std::size_t kMaxProfileFileBytes = 4 * kMaxProfileValueBytes + 6;

struct ProfileLoad {
    SenderProfile profile;
    bool tooLarge = false; // the file was refused whole: profile is empty, file untouched
    FileStamp stamp;       // the file as it was read
};

// The profile the bytes of a profile file hold; none when a value is longer
// than kMaxProfileValueBytes. Lines may end in CR LF, LF, a lone CR or NUL: a
// short file leaves the missing values empty; the first three lines are the
// user ID (spaces at its ends removed), the password (as it stands) and the
// server number (spaces at its ends removed); everything after the third
// line is the signature, each of its line breaks made CR LF.
std::optional<SenderProfile> ParseProfile(std::string_view bytes);

// What SaveProfile writes for the profile. Refuses, naming the field, a user
// ID, password or server number holding CR, LF or NUL (it would shift every
// later line), a signature holding NUL or a CR or LF outside a CR LF, and any
// value longer than kMaxProfileValueBytes: none of these would read back.
FileImage ProfileFileImage(const SenderProfile& profile);

// Never fails: a missing or unreadable file gives an empty profile, a file
// larger than kMaxProfileFileBytes or with a value too long is refused whole
// (tooLarge) and left as it is.
ProfileLoad LoadProfile();

// Replaces the file with the profile as it stands. On failure, a refusal by
// ProfileFileImage included, the old file, or none, stays on disk as it was,
// and the result says why.
[[nodiscard]] SaveResult SaveProfile(const SenderProfile& profile);

} // namespace morvane
