/*
 * Works the folder out from the program's own path: C:\M\m.exe gives C:\M\hunspell.
 */
#include "platform/dictionary_folders.h"

#include "platform/program_file.h"

namespace morvane {

std::vector<std::string> SystemDictionaryFolders() {
    const std::optional<std::filesystem::path> program = ProgramFile();
    if (!program)
        return {};
    return {(program->parent_path() / "hunspell").string()};
}

} // namespace morvane
