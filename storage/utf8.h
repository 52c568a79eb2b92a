// Whether bytes are well-formed UTF-8: the program's own UTF-8 files (the
// draft, the personal word list) refuse anything else whole.
#pragma once

#include <QByteArrayView>

#include <string_view>

namespace morvane {

inline bool IsUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

} // namespace morvane
