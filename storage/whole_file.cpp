#include "storage/whole_file.h"

#include "platform/file_access.h"

#include <QFile>

#include <algorithm>
#include <string>

namespace morvane {

FileContent ReadWholeFile(std::string_view name, std::size_t maxBytes) {
    if (name.empty()) {
        return {};
    }
    // Opened without waiting: a pipe in the file's place would otherwise hold
    // the open until some other program writes to it.
    QFile file;
    if (!OpenToRead(file, std::string(name))) {
        return {};
    }
    constexpr std::size_t kReadLimit = static_cast<std::size_t>(std::numeric_limits<qint64>::max()) - 1;
    const std::size_t limit = std::min(maxBytes, kReadLimit);
    // A regular file tells its size up front, so a huge one is refused
    // without reading a byte; the bounded read below catches the rest.
    if (file.size() > 0 && static_cast<std::size_t>(file.size()) > limit) {
        return {FileReadStatus::TooLarge, {}};
    }
    FileContent content{FileReadStatus::Read, {}};
    content.bytes.reserve(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)));
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.bytes.size());
        const qint64 got = file.read(buffer, static_cast<qint64>(wanted));
        if (got < 0) {
            return {};
        }
        if (got == 0) {
            return content;
        }
        content.bytes.append(buffer, static_cast<std::size_t>(got));
        if (content.bytes.size() > limit) {
            return {FileReadStatus::TooLarge, {}};
        }
    }
}

} // namespace morvane
