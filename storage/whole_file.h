// Reads one small local file whole, but never more than the caller allows.
//
// The size limit is what keeps a huge or endless file (a 100 MB profile, a
// device, a pipe) from holding up the program or filling its memory: at most
// the limit plus one byte is ever read, and a larger file is refused whole
// rather than loaded in part.
#pragma once

#include "text/text_operations.h"

#include <cstddef>
#include <limits>
#include <string_view>

namespace morvane {

enum class FileReadStatus {
    Read,     // bytes holds the whole file
    Missing,  // no such file, a folder, or it cannot be opened or read
    TooLarge, // more than the limit; bytes is empty and the file untouched
};

struct FileContent {
    FileReadStatus status = FileReadStatus::Missing;
    Text bytes;
};

// The file's bytes, as they stand. A relative name is resolved against the
// current working directory. Never creates or changes the file.
FileContent ReadWholeFile(std::string_view name,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace morvane
