// Nickname completion in the recipient field: while the user types a
// recipient, the address book's nicknames that begin with it are offered
// (see SetCompletionList for how the popup behaves).
//
// The nicknames are read from the mail group file when the program starts
// and again each time the mail group dialog has saved its rows; in between,
// the file is not looked at.
#pragma once

#include "storage/mail_group_entry.h"

#include <cstddef>
#include <vector>

namespace morvane {

// Longer names are no player's and only cost time in the popup (a file
// edited by hand may hold a line of megabytes).
inline constexpr std::size_t kLongestOfferedNickname = 255;

// The nicknames to offer, in file order: each without the spaces at its ends
// (as "Rundschreiben" inserts them); empty ones, longer ones than
// kLongestOfferedNickname and repeats left out.
std::vector<Text> CompletionNicknames(const std::vector<MailGroupEntry>& entries);

// Reads the mail group file and offers its nicknames in the recipient field,
// and lets the spell checker take their words as correct; a missing or
// unreadable file offers none.
void LoadRecipientCompletions();

} // namespace morvane
