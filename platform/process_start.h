// What the process sets for itself before it holds anything worth keeping:
// no core dump with the password in it, and a file size limit met as an
// error rather than as the end of the process. Written anew for another
// system.
#pragma once

namespace morvane {

// From now on the process leaves no core dump, and other processes of the
// same user can neither attach to it nor read its memory, as password
// managers do. True when both were granted.
bool ForbidCoreDumps();

// A write past the file size limit (ulimit -f) fails with EFBIG, which the
// program tells as a file too large, instead of killing the process with
// SIGXFSZ in the middle of a save or a send.
void MeetFileSizeLimitAsError();

} // namespace morvane
