/*
 * Gives fixed answers for root and pipes, and reads a file's identity through a handle opened just
 * for that.
 */
#include "tests/support/test_system.h"

#include <windows.h>

namespace morvane::test_support {

bool RunsAsRoot() {
    return false;
}

bool OwnerOnly(const std::filesystem::path& file) {
    return std::filesystem::is_regular_file(file);
}

std::uint64_t FileIdentity(const std::filesystem::path& file) {
    // Only attributes are requested and all sharing is allowed, so handles open elsewhere rarely
    // get in the way; the backup flag admits folders too.
    const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    // High half 1 and low half 2 give 0x100000002.
    return known ? (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

bool MakePipe(const std::filesystem::path&) {
    return false;
}

void TouchPipe(const std::filesystem::path&) {}

} // namespace morvane::test_support
