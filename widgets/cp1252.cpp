#include "cp1252.h"

#include "text/byte_encodings.h"

#include <QList>

namespace morvane {

// By table (text/byte_encodings.h): a system converter costs far more to
// open than a short text takes to decode, and a table of 100,000 rows
// decodes a cell at a time.
QString FromCp1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Every cp1252 character lies in the Basic Multilingual Plane; an
        // undefined byte stays the control character of that value.
        *out++ = QChar(
            static_cast<char16_t>(CharacterOfByte(ByteEncoding::Cp1252, static_cast<unsigned char>(byte))));
    }
    return text;
}

// By table rather than a system converter, which may drop some characters
// without a word (glibc's iconv skips the tag characters U+E0000 to U+E007F).
Text ToCp1252(const QString& text) {
    Text result;
    result.reserve(static_cast<size_t>(text.size()));
    for (const char32_t codePoint : text.toUcs4()) {
        if (const int byte = ByteOfCharacter(ByteEncoding::Cp1252, codePoint); byte >= 0)
            result.push_back(static_cast<char>(byte));
        else
            result += "&#" + std::to_string(static_cast<unsigned>(codePoint)) + ";";
    }
    return result;
}

bool FitsCp1252(const QString& text) {
    for (const char32_t codePoint : text.toUcs4())
        if (ByteOfCharacter(ByteEncoding::Cp1252, codePoint) < 0)
            return false;
    return true;
}

} // namespace morvane
