// Nickname completion in the recipient field: while the user types a
// recipient, the address book's nicknames that begin with it are offered
// (see widgets/piece_completer.h for how the popup behaves).
//
// The nicknames are read from the mail group file when the program starts
// and again each time the mail group dialog has saved its rows; in between,
// the file is not looked at.
#pragma once

#include "storage/mail_group_entry.h"

#include <QStringList>

#include <cstddef>
#include <vector>

class QLineEdit;

namespace morvane {

class PieceCompleter;
class SpellChecker;

// Longer names are no player's and only cost time in the popup (a file
// edited by hand may hold a line of megabytes).
inline constexpr std::size_t kLongestOfferedNickname = 255;

// The nicknames to offer, in file order: each without the spaces at its ends
// (as "Rundschreiben" inserts them); empty ones, longer ones than
// kLongestOfferedNickname and repeats left out.
std::vector<Text> CompletionNicknames(const std::vector<MailGroupEntry>& entries);

// The completer of the recipient field, its popup named for screen readers.
PieceCompleter* AttachRecipientCompleter(QLineEdit& recipients);

// Reads the mail group file, offers its nicknames in the completer and lets
// the spell checker (when there is one) take their words as correct; a
// missing or unreadable file offers none.
void LoadRecipientCompletions(PieceCompleter& completer, SpellChecker* checker);

} // namespace morvane
