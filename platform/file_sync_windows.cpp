#include "platform/file_sync.h"

#include <windows.h>

#include <io.h>

#include <cerrno>

namespace morvane {

// FlushFileBuffers writes the file's data and its size alike.
int SyncFileData(int fd) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE)
        return EBADF;
    if (FlushFileBuffers(file))
        return 0;
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

// NTFS keeps a folder's entries in its journal, written before the
// change counts; a folder cannot be flushed as a file is.
int SyncFolder(const char*) {
    return 0;
}

} // namespace morvane
