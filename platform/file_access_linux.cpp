#include "platform/file_access.h"

#include <fcntl.h>
#include <unistd.h>

namespace morvane {

bool OpenToRead(QFile& file, const std::string& name) {
    // Without a writer a pipe reads as empty; with one that is silent, the
    // read fails at once.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace morvane
