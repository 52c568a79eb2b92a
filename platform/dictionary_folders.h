// Where the system keeps the Hunspell dictionaries the spell checker looks
// for, in the order looked at: on Linux the folders of Debian's dictionary
// packages; on Windows the folder "hunspell" beside the program's own file,
// where its installer puts the German dictionary (none when the program's
// place is unknown, never one relative to the working folder).
#pragma once

#include <string>
#include <vector>

namespace morvane {

std::vector<std::string> SystemDictionaryFolders();

} // namespace morvane
