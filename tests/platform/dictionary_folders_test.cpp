// Where the spell checker looks for the German dictionary: Debian's folders
// in their order on Linux, the folder beside the program on Windows, where
// the installer puts it.
#include "platform/dictionary_folders.h"
#include "platform/program_file.h"
#include "tests/support/test_system.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(SystemDictionaryFolders, AreTheSystemsOwnInOrder) {
    const std::optional<std::filesystem::path> program = ProgramFile();
    ASSERT_TRUE(program.has_value());
    const std::vector<std::string> expected =
        test_support::kOnWindows ? std::vector<std::string>{(program->parent_path() / "hunspell").string()}
                                 : std::vector<std::string>{"/usr/share/hunspell", "/usr/share/myspell",
                                                            "/usr/share/myspell/dicts"};
    EXPECT_EQ(SystemDictionaryFolders(), expected);
}

// Without its own place the program looks in no folder of the working
// folder's, where anyone may put a dictionary.
TEST(SystemDictionaryFolders, NeverRelativeToTheWorkingFolder) {
    const ProgramFileLookup before =
        SetProgramFileLookup([] { return std::optional<std::filesystem::path>(); });
    for (const std::string& folder : SystemDictionaryFolders())
        EXPECT_TRUE(std::filesystem::path(folder).is_absolute()) << folder;
    SetProgramFileLookup(before);
}

} // namespace
} // namespace morvane
