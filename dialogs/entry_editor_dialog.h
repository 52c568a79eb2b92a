// The entry editor: adds one row to the open mail group table or changes one.
#pragma once

namespace morvane {

inline constexpr int kEntryEditorDialog = 47;

// Controls, in creation (and Tab) order.
inline constexpr int kNicknameLabel = 52;
inline constexpr int kNicknameField = 50;
inline constexpr int kTribeLabel = 53;
inline constexpr int kTribeField = 51;
inline constexpr int kNoteLabel = 55;
inline constexpr int kNoteField = 54;
inline constexpr int kEntryOkButton = 48;
inline constexpr int kEntryCancelButton = 49;

// Row argument that asks for a new row (any negative row does).
inline constexpr int kNewRow = -1;

// Edits row `row` of the mail group dialog's table, or adds a row at its end
// for kNewRow; the table must be open for the whole call. "OK." takes the
// three fields as typed, untrimmed; "Abbruch" or a close request leaves the
// table as it was. Activates the mail group dialog again before returning.
void RunEntryEditorDialog(int row);

} // namespace morvane
