/*
 * Makes uniquely named private folders for the test servers and reads whole files back.
 */
#include "tests/support/scratch_files.h"

#include <fstream>
#include <random>
#include <sstream>

namespace morvane::test_support {

namespace fs = std::filesystem;

fs::path MakeScratchFolder(const std::string& prefix) {
    std::error_code failed;
    const fs::path temporary = fs::temp_directory_path(failed);
    if (failed)
        return {};
    // A name taken meanwhile is no folder of ours: create_directory says so.
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = temporary / (prefix + "-" + std::to_string(random() % 1000000000));
        // For a name that exists already this returns false without an error, and the next attempt
        // draws another number.
        if (fs::create_directory(folder, failed)) {
            fs::permissions(folder, fs::perms::owner_all, failed);
            return folder;
        }
    }
    return {};
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing or empty file inserts nothing, which leaves the text empty; binary mode keeps
    // "\r\n" as it is.
    text << in.rdbuf();
    return text.str();
}

} // namespace morvane::test_support
