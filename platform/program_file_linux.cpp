/*
 * Reads the kernel's link to the running executable; a failed read gives no path instead of
 * throwing.
 */
#include "platform/program_file.h"

#include <system_error>

namespace morvane {

std::optional<std::filesystem::path> ProgramFileFromSystem() {
    std::error_code failed;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return std::nullopt;
    return file;
}

} // namespace morvane
