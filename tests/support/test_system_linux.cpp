/*
 * Answers through POSIX calls on the effective user, a file's stat data and FIFOs.
 */
#include "tests/support/test_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::test_support {

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

bool OwnerOnly(const std::filesystem::path& file) {
    struct stat st {};
    // The mask keeps the setuid, setgid and sticky bits, so 04600 fails just as 0640 does.
    return ::stat(file.c_str(), &st) == 0 && (st.st_mode & 07777) == 0600;
}

std::uint64_t FileIdentity(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

bool MakePipe(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Without O_NONBLOCK the open waits until a reader has the pipe open.
void TouchPipe(const std::filesystem::path& path) {
    ::close(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
}

} // namespace morvane::test_support
