#include "platform/program_file.h"

#include <windows.h>

#include <string>

namespace morvane {

std::optional<std::filesystem::path> ProgramFileFromSystem() {
    // The path may be longer than MAX_PATH; a buffer too small is filled to
    // its end and the call tried again with twice the room.
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0)
            return std::nullopt;
        if (length < file.size()) {
            file.resize(length);
            return std::filesystem::path(file);
        }
        if (file.size() >= 32768)
            return std::nullopt;
        file.resize(file.size() * 2);
    }
}

} // namespace morvane
