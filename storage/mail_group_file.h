// The mail group file: the address book, one record per MailGroupEntry.
//
// A record is three lines, nickname, tribe and note, each ended by CR LF when
// written; there is no header or count, so n entries are exactly 3 n lines
// and no entries are an empty file of 0 bytes. The file gets the default
// rights for new files; a replaced file keeps its rights.
#pragma once

#include "storage/mail_group_entry.h"
#include "storage/save_result.h"

#include <string_view>
#include <vector>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kMailGroupFileName = "mailgroup.cfg";

// The records in file order; empty when the file is missing or unreadable.
// Never fails. Values are taken as they stand, spaces included. While bytes
// are left, three lines make one record: a short last record has empty cells
// for its missing lines, and one empty line after the last record makes one
// more record of three empty cells. Lines may end in CR LF, LF, a lone CR or
// NUL; the last line needs no terminator.
std::vector<MailGroupEntry> LoadMailGroups();

// Rewrites the whole file with the rows in the order given, nothing sorted,
// merged or dropped; each cell is written with the spaces at its ends
// removed. On failure the old file, or none, stays on disk as it was, and the
// result says why.
[[nodiscard]] SaveResult SaveMailGroups(const std::vector<MailGroupEntry>& rows);

} // namespace morvane
