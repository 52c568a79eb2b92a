#include "cp1252.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace morvane {
namespace {

// Byte values without a character in cp1252; they travel as C1 controls.
bool IsUndefinedCp1252Byte(unsigned value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

class Iconv {
  public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as it can; returns false at a sequence it cannot
    // convert, leaving `in` pointing at it.
    bool Convert(const char*& in, size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(handle_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

  private:
    iconv_t handle_;
};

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

QString FromCp1252(std::string_view bytes) {
    Iconv decoder("UTF-8", "CP1252");
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (!decoder.Convert(in, left, utf8)) {
        // An undefined byte: keep it as the control character of that value.
        const auto value = static_cast<unsigned char>(*in);
        utf8 += QString(QChar(value)).toUtf8().toStdString();
        ++in;
        --left;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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
