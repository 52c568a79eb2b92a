// The sender profile dialog: user ID, password, server number and signature.
#pragma once

#include "storage/file_stamp.h"
#include "storage/sender_profile.h"

class QWidget;

namespace morvane {

// Lets the user edit the profile; returns when the dialog has ended.
//
// Opening sets an empty (or all-blank) server number to "1", in the profile
// itself. "OK." (or Return) copies the four fields into the profile,
// untrimmed, and saves it to the profile file; when that save fails a
// "Fehler" box names the file and the reason, and the profile keeps the new
// values for this run. "Abbruch", Escape or the close box change nothing
// more. The server number opens as held and takes up to three digits typed;
// "OK." refuses it with a "Fehler" box, saving nothing, unless it is digits
// alone (a longer number from the file is kept as it is).
//
// `onDisk` is the profile file as the program last read or wrote it. When
// the file on disk differs from it, the first "OK." saves nothing: a
// "Fehler" box says the file was changed meanwhile, and the dialog stays
// open with its fields; another "OK." overwrites it. After a save, `onDisk`
// is the new file. True when the dialog ended with "OK.".
bool EditProfile(QWidget* parent, SenderProfile& profile, FileStamp& onDisk);

} // namespace morvane
