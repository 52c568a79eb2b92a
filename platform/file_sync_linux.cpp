/*
 * Passes the system's flush calls on, with errno as the result.
 */
#include "platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

int SyncFileData(int fd) {
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

int SyncFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Kept before close, which may set errno anew.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace morvane
