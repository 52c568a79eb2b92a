// The recipient list: nicknames separated by ";", as typed into the recipient
// field or filled in from the mail groups.
#pragma once

#include "text/text_operations.h"

#include <string_view>
#include <vector>

namespace morvane {

// At most this many ";" in one send; more is refused as spam.
inline constexpr int kRecipientLimit = 99;

// The recipients a send delivers to, in the order of their first place in
// `recipients` (as typed, ";" between names): each piece trimmed of spaces,
// empty pieces left out, and a name that comes again (the same bytes after
// trimming) left out after its first place. A completion can leave ";;" or a
// repeated name where the user does not see it; a name must not get the
// message twice. Spaces inside a name and a "," stay: the game may allow
// both. The typed text itself is not changed.
std::vector<Text> CleanRecipientList(std::string_view recipients);

// CleanRecipientList(recipients).size(), for a count that follows every edit
// of the field: one pass over the text, no copy of its names.
int CleanRecipientCount(std::string_view recipients);

// The list the old-style helpers below work on. Unless the trimmed text already ends in ";",
// the list is the trimmed text plus ";" (so "" and "   " become ";"). A text
// that does end in ";" after trimming is kept as it is, outer spaces and all:
// spaces before the first name belong to it; spaces after the last ";" belong
// to no recipient and are never sent.
Text NormaliseRecipientList(std::string_view recipients);

// Number of recipients of a normalised list: its count of ";".
int RecipientCount(std::string_view list);

// Recipient index (from 0) of a normalised list, exactly as it stands: not
// trimmed, possibly empty ("Anna;;Bert;" has an empty second recipient).
// A negative index counts as 0; past the last piece gives the empty text.
Text RecipientAt(std::string_view list, int index);

// The recipients of a normalised list from index `first` (from 0) on, as a
// list of their own: "Anna;Bert;Carl;" from 1 is "Bert;Carl;". Each keeps
// its spaces; what follows the last ";" is no recipient and is left out. An
// index past the end gives the empty text.
Text RecipientsFrom(std::string_view list, int first);

} // namespace morvane
