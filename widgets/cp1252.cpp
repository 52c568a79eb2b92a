#include "cp1252.h"

#include <QList>

#include <algorithm>

namespace morvane {
namespace {

// Byte values without a character in cp1252; they travel as C1 controls.
bool IsUndefinedCp1252Byte(unsigned value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// The characters of the bytes 0x80 to 0x9F; 0 where cp1252 has none (those
// bytes travel as the C1 control of the same value).
constexpr char16_t kHighCharacters[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte for a code point, or -1 when cp1252 has none.
int Cp1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF) ||
        (codePoint <= 0x9F && IsUndefinedCp1252Byte(codePoint)))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHighCharacters[i] != 0 && kHighCharacters[i] == codePoint)
            return 0x80 + i;
    return -1;
}

} // namespace

// By table: a system converter costs far more to open than a short text
// takes to decode, and a table of 100,000 rows decodes a cell at a time.
QString FromCp1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // An undefined byte stays the control character of that value.
        const char16_t high = value >= 0x80 && value <= 0x9F ? kHighCharacters[value - 0x80] : 0;
        *out++ = QChar(high != 0 ? high : char16_t(value));
    }
    return text;
}

// By table rather than iconv, which drops some characters without a word
// (glibc skips the tag characters U+E0000 to U+E007F).
Text ToCp1252(const QString& text) {
    Text result;
    result.reserve(static_cast<size_t>(text.size()));
    for (const char32_t codePoint : text.toUcs4()) {
        if (const int byte = Cp1252Byte(codePoint); byte >= 0)
            result.push_back(static_cast<char>(byte));
        else
            result += "&#" + std::to_string(static_cast<unsigned>(codePoint)) + ";";
    }
    return result;
}

bool FitsCp1252(const QString& text) {
    for (const char32_t codePoint : text.toUcs4())
        if (Cp1252Byte(codePoint) < 0)
            return false;
    return true;
}

} // namespace morvane
