#include "platform/program_file.h"

namespace morvane {
namespace {

ProgramFileLookup lookup = ProgramFileFromSystem;

} // namespace

std::optional<std::filesystem::path> ProgramFile() {
    std::optional<std::filesystem::path> file = lookup();
    // A relative path would be taken from the working folder, which is
    // anyone's choice.
    if (!file || !file->is_absolute())
        return std::nullopt;
    return file;
}

ProgramFileLookup SetProgramFileLookup(ProgramFileLookup replacement) {
    const ProgramFileLookup replaced = lookup;
    lookup = replacement;
    return replaced;
}

} // namespace morvane
