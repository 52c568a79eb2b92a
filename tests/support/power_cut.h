// A power cut for a test: the program under test runs with the disk of
// power_cut_disk.cpp preloaded, which keeps, beside its data folder, the
// image of what a real disk would still hold, that is, only what was synced.
// The test kills the program (as the cut does) and then puts the folder back
// to that image; the next start finds what it would find after the cut.
//
//     pid = Spawn({program}, power_cut::Environment(folder, image), output);
//     ... kill(pid, SIGKILL), waitpid ...
//     power_cut::Strike(folder, image);
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace morvane::test_support::power_cut {

inline constexpr const char* kFolderVariable = "MORVANE_TEST_DATA_FOLDER";
inline constexpr const char* kImageVariable = "MORVANE_TEST_DISK_IMAGE";
// In the list of names, a symbolic link's key; its target follows.
inline constexpr const char* kLinkKey = "L";

// The image's list of names: "<name> TAB <key> TAB <mode>" per file.
inline std::string NamesFile(const std::string& image) {
    return image + "/namen";
}

// The bytes of the file with that key as last synced.
inline std::string ContentFile(const std::string& image, const std::string& key) {
    return image + "/inhalt/" + key;
}

// What a program started over `folder` needs in its environment, with the
// disk image kept in `image` (a folder outside `folder`, made by the first
// start); `disk` is the preloaded library.
inline std::vector<std::string> Environment(const std::filesystem::path& folder,
                                            const std::filesystem::path& image,
                                            const std::filesystem::path& disk) {
    // Under AddressSanitizer the preloaded library comes before the
    // sanitizer's runtime, which must be told to accept it.
    std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && *given != '\0') {
        sanitizer += ':';
        sanitizer += given;
    }
    return {std::string("LD_PRELOAD=") + disk.string(), std::string(kFolderVariable) + "=" + folder.string(),
            std::string(kImageVariable) + "=" + image.string(), sanitizer};
}

// The cut: the folder holds exactly what the image says, every file with
// the bytes and mode it had at its last sync, and nothing else. False when
// there is no image to go by.
inline bool Strike(const std::filesystem::path& folder, const std::filesystem::path& image) {
    std::ifstream names(NamesFile(image.string()), std::ios::binary);
    if (!names)
        return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
    std::string line;
    while (std::getline(names, line)) {
        std::istringstream fields(line);
        std::string name, key, rest;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, key, '\t') ||
            !std::getline(fields, rest))
            continue;
        const std::filesystem::path place = folder / name;
        if (key == kLinkKey) {
            std::filesystem::create_symlink(rest, place, error);
            continue;
        }
        // A file whose name reached the disk but none of its bytes is empty.
        std::ifstream in(ContentFile(image.string(), key), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(place, std::ios::binary | std::ios::trunc) << bytes;
        ::chmod(place.c_str(), static_cast<mode_t>(std::stoul(rest)));
    }
    return true;
}

} // namespace morvane::test_support::power_cut
