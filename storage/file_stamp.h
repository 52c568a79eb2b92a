// What a file held when the program read or wrote it, so that a later save
// can tell whether someone else changed it meanwhile (by hand, or another
// program) and not overwrite that silently.
#pragma once

#include "storage/whole_file.h"

#include <cstddef>
#include <string_view>

namespace morvane {

struct FileStamp {
    bool present = false; // false: no file (or none that could be read)
    std::size_t size = 0;
    std::size_t hash = 0; // of the bytes; a changed file differs in size or hash

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a file holding these bytes.
FileStamp StampOfBytes(std::string_view bytes);

// The stamp of a file as ReadWholeFile found it: one refused as too large is
// stamped by its size alone; a missing or unreadable one is not present.
FileStamp StampOfContent(const FileContent& file);

// The stamp of the file as it is now, read within maxBytes as above.
FileStamp StampOfFile(std::string_view name, std::size_t maxBytes);

} // namespace morvane
