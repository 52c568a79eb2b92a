/*
 * Reduces file content to a small value that can be compared later, with every route for readable
 * content ending in StampOfBytes.
 */
#include "storage/file_stamp.h"

#include "storage/whole_file.h"

#include <functional>
#include <limits>

namespace morvane {

FileStamp StampOfBytes(std::string_view bytes) {
    // std::hash is only sure to repeat within one program run, so compare stamps in memory.
    return {true, bytes.size(), std::hash<std::string_view>{}(bytes)};
}

FileStamp StampOfContent(const FileContent& file) {
    switch (file.status) {
    case FileReadStatus::Read:
        return StampOfBytes(file.bytes);
    case FileReadStatus::TooLarge:
        return {true, std::numeric_limits<std::size_t>::max(), 0};
    case FileReadStatus::Missing:
        break;
    }
    return {};
}

FileStamp StampOfFile(std::string_view name, std::size_t maxBytes) {
    return StampOfContent(ReadWholeFile(name, maxBytes));
}

} // namespace morvane
