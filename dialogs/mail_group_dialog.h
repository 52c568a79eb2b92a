// The mail group dialog: the address book as a table, and the way its
// nicknames reach the main window's recipient field.
#pragma once

namespace morvane {

inline constexpr int kMailGroupDialog = 39;

// Controls, in Tab order: the table, then the buttons.
inline constexpr int kGroupTable = 42;
inline constexpr int kNewEntryButton = 43;        // "Neuer Name"
inline constexpr int kDeleteEntryButton = 44;     // "Löschen"
inline constexpr int kMailGroupOkButton = 40;     // "OK."
inline constexpr int kMailGroupCancelButton = 41; // "Abbruch"
inline constexpr int kUseSenderButton = 45;       // "Absender nutzen"
inline constexpr int kCircularButton = 46;        // "Rundschreiben"

// Columns of the table.
inline constexpr int kNicknameColumn = 0;
inline constexpr int kTribeColumn = 1;
inline constexpr int kNoteColumn = 2;

// Shows the mail group file's rows and returns when the dialog has ended.
//
// The rows live only in the table until "OK." writes them all back; when that
// save fails, a "Fehler" box names the file and the reason and the dialog
// stays open with the rows as they are. "Abbruch" or a close request drops
// every change. "Löschen" removes the selected row and leaves no row
// selected. "Absender nutzen" inserts the selected nickname and ";" at the
// caret of the recipient field; "Rundschreiben" inserts every nickname,
// trimmed, each followed by ";". Both put a ";" in front when the field is
// neither empty nor ends with one, and both end the dialog.
void RunMailGroupDialog();

} // namespace morvane
