#include "storage/whole_file.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace morvane {

FileContent ReadWholeFile(std::string_view name, std::size_t maxBytes) {
    QFile file(QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))));
    if (name.empty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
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
