// The files of the data folder (the working folder) seen as places: the
// absolute path of a file, fixed at the moment it is asked for, and the one
// way the program moves a file it could not read out of harm's way.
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

// Renames a file the program refused to read to a name not yet taken
// ("<path>.unlesbar", then "<path>.unlesbar-2" and so on), so that the next
// save neither replaces it nor is refused because of it. Never overwrites
// anything; a file that is gone already is no failure.
SetAsideResult SetFileAside(const std::string& path);

} // namespace morvane
