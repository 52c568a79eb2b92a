// Replacing one file of the data folder with bytes worked out beforehand,
// whole or not at all: the one way the program writes a file in place of
// another.
//
// The bytes go to a temporary file in the same folder (QSaveFile), which
// takes the old file's place only when every byte was written; whatever
// fails (the create, a write, the final replacement) leaves the old file, or
// none, exactly as it was, and no temporary file behind. A relative name is
// resolved against the current working directory when the save starts.
#pragma once

#include "storage/save_result.h"

#include <string_view>

namespace morvane {

// Writes `image` in place of the file. A refused image (check.ok false)
// touches nothing and gives its reason. With ownerOnly the file ends up
// readable and writable by its owner only (0600), also when it replaces a
// file with wider rights; otherwise a replaced file keeps its rights and a
// new one gets the default rights for new files. A failure carries the
// system's reason.
[[nodiscard]] SaveResult SaveFileImage(std::string_view name, const FileImage& image, bool ownerOnly);

} // namespace morvane
