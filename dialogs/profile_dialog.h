// The sender profile dialog: user ID, password, server number and signature.
#pragma once

#include "storage/file_stamp.h"
#include "storage/sender_profile.h"

namespace morvane {

inline constexpr int kProfileDialog = 28;

// Controls, in creation (and Tab) order.
inline constexpr int kUserIdField = 29;
inline constexpr int kPasswordField = 30;
inline constexpr int kServerNumberField = 31;
inline constexpr int kSignatureArea = 32;
inline constexpr int kUserIdLabel = 33;
inline constexpr int kPasswordLabel = 34;
inline constexpr int kServerNumberLabel = 35;
inline constexpr int kSignatureLabel = 36;
inline constexpr int kProfileOkButton = 37;
inline constexpr int kProfileCancelButton = 38;

// Lets the user edit the profile and returns when the dialog has ended.
//
// Opening sets an empty (or all-blank) server number to "1", in the profile
// itself. "OK." copies the four fields into the profile, untrimmed, and saves
// it to the profile file; when that save fails a "Fehler" box names the file
// and the reason, and the profile keeps the new values for this run.
// "Abbruch" or a close request changes nothing more. The server number field
// holds at most one character after each of its events.
//
// `onDisk` is the profile file as the program last read or wrote it. When
// the file on disk differs from it, the first "OK." saves nothing: a
// "Fehler" box says the file was changed meanwhile, and the dialog stays
// open with its fields; another "OK." overwrites it. After a save, `onDisk`
// is the new file.
void RunProfileDialog(SenderProfile& profile, FileStamp& onDisk);

} // namespace morvane
