// Getting what was written to a file onto the disk itself, so that a power
// cut or a crash of the system cannot take it back. Written anew for
// another system (FlushFileBuffers on Windows, F_FULLFSYNC on macOS).
#pragma once

namespace morvane {

// Waits until the bytes written through `fd` and its length are on the
// disk; the file's times may follow later. 0, or the errno of the failure.
int SyncFileData(int fd);

// Waits until the folder's entries (a file made, renamed or removed in it)
// are on the disk. 0, or the errno of the failure.
int SyncFolder(const char* path);

} // namespace morvane
