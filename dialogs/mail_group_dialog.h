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
// The rows live only in the table until "OK." writes them all back, in the
// order shown; when that save fails, a "Fehler" box names the file and the
// reason and the dialog stays open with the rows as they are. When the file
// was changed on disk since the dialog read it, the first "OK." does not
// save: a "Fehler" box says so and the dialog stays open; another "OK."
// overwrites it. "Abbruch" or a
// close request drops every change.
//
// Several rows may be selected at once (Ctrl+click, Shift+click, Shift+arrow
// keys, Ctrl+A), and a click on a column title sorts the rows by that column
// (again: the other way round), so that a whole tribe is one click and one
// Shift+click away. "Löschen" removes every selected row and leaves none
// selected; a double-click edits the row it hits. "Absender nutzen" inserts
// each selected nickname, in table order, each followed by ";", at the caret
// of the recipient field; "Rundschreiben" inserts every nickname, trimmed,
// each followed by ";". Both put a ";" in front when the field is neither
// empty nor ends with one, and both end the dialog.
//
// True when the dialog ended with "OK.", so the file holds the rows shown.
bool RunMailGroupDialog();

} // namespace morvane
