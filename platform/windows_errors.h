// A Windows error code as the errno value the program's callers read
// (storage/ words them for the player). Windows only; private to platform/.
#pragma once

namespace morvane {

// ENOSPC for a full disk, EACCES for missing rights or a file held by
// another program, EROFS for a write-protected medium, ENOENT for a name
// that does not lead to a file; EIO for anything else.
int ErrnoOfWindowsError(unsigned long error);

} // namespace morvane
