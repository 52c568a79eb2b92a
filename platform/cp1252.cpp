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

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    return 4;
}

// The code point of one UTF-8 sequence as Qt wrote it. Decoded by hand:
// QString::fromUtf8 would drop a U+FEFF at the start as a byte order mark
// and leave nothing to name.
uint DecodeUtf8Sequence(const char* in, size_t length) {
    const auto lead = static_cast<unsigned char>(in[0]);
    if (length == 1)
        return lead;
    uint codePoint = lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(in[i]) & 0x3Fu);
    return codePoint;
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

Text ToCp1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    Iconv encoder("CP1252", "UTF-8");
    Text result;
    result.reserve(static_cast<size_t>(utf8.size()));
    const char* in = utf8.constData();
    size_t left = static_cast<size_t>(utf8.size());
    while (!encoder.Convert(in, left, result)) {
        const size_t length = std::min(left, Utf8SequenceLength(static_cast<unsigned char>(*in)));
        const uint codePoint = DecodeUtf8Sequence(in, length);
        if (IsUndefinedCp1252Byte(codePoint))
            result.push_back(static_cast<char>(codePoint));
        else
            result += "&#" + std::to_string(codePoint) + ";";
        in += length;
        left -= length;
    }
    return result;
}

bool FitsCp1252(const QString& text) {
    return FromCp1252(ToCp1252(text)) == text;
}

} // namespace morvane
