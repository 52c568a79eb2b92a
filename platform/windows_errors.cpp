/*
 * Sorts Windows error codes into the few errno values callers tell apart, through one stateless
 * switch.
 */
#include "platform/windows_errors.h"

#include <windows.h>

#include <cerrno>

namespace morvane {

int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    // Even ERROR_SUCCESS ends up here, so call this only after a failure.
    default:
        return EIO;
    }
}

} // namespace morvane
