// The mail group file: the address book, one record per MailGroupEntry.
//
// A record is three lines, nickname, tribe and note, each ended by CR LF when
// written; there is no header or count, so n entries are exactly 3 n lines
// and no entries are an empty file of 0 bytes. The file gets the default
// rights for new files; a replaced file keeps its rights.
#pragma once

#include "storage/file_stamp.h"
#include "storage/mail_group_entry.h"
#include "storage/save_result.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kMailGroupFileName = "mailgroup.cfg";

// A larger file, or one of more entries, is refused whole: far beyond any
// real address book, and small enough to load without holding up the window.
inline constexpr std::size_t kMaxMailGroupFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxMailGroupEntries = 100'000;

struct MailGroupLoad {
    std::vector<MailGroupEntry> rows;
    bool tooLarge = false; // the file was refused whole: rows is empty, file untouched
    FileStamp stamp;       // the file as it was read
};

// The records the bytes of a mail group file hold, in file order; none when
// they are more than kMaxMailGroupEntries. Values are taken as they stand,
// spaces included. While bytes are left, three lines make one record: a short
// last record has empty cells for its missing lines, and one empty line after
// the last record makes one more record of three empty cells. Lines may end
// in CR LF, LF, a lone CR or NUL; the last line needs no terminator.
std::optional<std::vector<MailGroupEntry>> ParseMailGroups(std::string_view bytes);

// What SaveMailGroups writes for the rows: each cell with the spaces at its
// ends removed, then CR LF. Refuses, naming the row and column, a cell
// holding CR, LF or NUL (it would shift every later record), and more rows
// or bytes than a load takes.
FileImage MailGroupFileImage(const std::vector<MailGroupEntry>& rows);

// Never fails: a missing or unreadable file gives no rows; a file larger than
// kMaxMailGroupFileBytes or of more entries is refused whole (tooLarge) and
// left as it is.
MailGroupLoad LoadMailGroups();

// Rewrites the whole file with the rows in the order given, nothing sorted,
// merged or dropped. On failure, a refusal by MailGroupFileImage included, the
// old file, or none, stays on disk as it was, and the result says why.
[[nodiscard]] SaveResult SaveMailGroups(const std::vector<MailGroupEntry>& rows);

} // namespace morvane
