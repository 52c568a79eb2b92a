/*
 * Mounts a size-limited tmpfs for the object's lifetime and fills it through one file that the
 * header's Free deletes by the same path.
 */
#include "tests/support/small_disk.h"

#include <sys/mount.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvane::test_support {

SmallDisk::SmallDisk(const std::filesystem::path& where, const std::string& size, bool readOnly)
    : path_(where) {
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    const std::string options = "size=" + size + ",mode=0700";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
        mounted_ = true;
    else
        failure_ = "cannot mount a small tmpfs: " + std::string(std::strerror(errno));
}

SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // A refused 4096-byte block can still leave room for less, so single bytes follow until even
    // one is refused.
    while (::write(fd, "f", 1) > 0) {
    }
    // Read before close, which may overwrite errno; a stop for another reason yields false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace morvane::test_support
