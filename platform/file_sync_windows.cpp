#include "platform/file_sync.h"

#include "platform/windows_errors.h"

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
    return ErrnoOfWindowsError(GetLastError());
}

// NTFS keeps a folder's entries in its journal, written before the
// change counts; a folder cannot be flushed as a file is.
int SyncFolder(const char*) {
    return 0;
}

} // namespace morvane
