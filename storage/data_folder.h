// The files of the data folder (the working folder) seen as places: the
// absolute path of a file, fixed at the moment it is asked for, the one way
// the program moves a file it could not read out of harm's way, and getting
// a file's new name onto the disk.
#pragma once

#include "storage/save_result.h"

#include <string>
#include <string_view>

namespace morvane {

// The name resolved against the current working directory now, so that a
// later change of directory (or a save on another thread) cannot move it.
std::string PathInWorkingFolder(std::string_view name);

struct SetAsideResult {
    SaveResult result;   // ok, or why the file could not be moved
    std::string newPath; // where it went; empty when it was not there at all
};

// The name of the number-th try (from 1) at setting the file at `path` aside.
using AsideName = std::string (*)(const std::string& path, int number);

// "" for the first try, "-2" for the second and so on: what tells the
// numbered names of SetFileAside apart.
std::string AsideNumberSuffix(int number);

// "<path>.unlesbar", then "<path>.unlesbar-2" and so on.
std::string UnreadableName(const std::string& path, int number);

// Waits until the entries of the folder that holds `path` are on the disk:
// a file saved in place of another (renamed over it), made or removed there
// is then found so after a power cut too.
[[nodiscard]] SaveResult SyncFolderOf(const std::string& path);

// Renames a file the program refused to read to the first name not yet taken,
// so that the next save neither replaces it nor is refused because of it.
// Never overwrites anything; a file that is gone already is no failure.
SetAsideResult SetFileAside(const std::string& path, AsideName name = UnreadableName);

} // namespace morvane
