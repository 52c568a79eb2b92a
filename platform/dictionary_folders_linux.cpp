/*
 * Names fixed absolute folders without looking whether they exist.
 */
#include "platform/dictionary_folders.h"

namespace morvane {

std::vector<std::string> SystemDictionaryFolders() {
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

} // namespace morvane
