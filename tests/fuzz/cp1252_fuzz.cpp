// The cp1252 conversion. Decoding any bytes and encoding them again gives the
// same bytes. Encoding any text gives, character by character, either its
// cp1252 byte or the reference "&#N;" to its own code point.
#include "fuzz_check.h"

#include "widgets/cp1252.h"

#include <QList>

#include <string>

namespace {

// The input read as code points, three bytes each, outside the surrogates.
QString AsText(std::string_view bytes) {
    QString text;
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        char32_t codePoint =
            ((static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
             static_cast<unsigned char>(bytes[i + 2])) %
            0x110000;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            codePoint -= 0x800;
        text += QString::fromUcs4(&codePoint, 1);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);
    const QString decoded = morvane::FromCp1252(bytes);
    FUZZ_CHECK(morvane::ToCp1252(decoded) == bytes);
    FUZZ_CHECK(morvane::FitsCp1252(decoded));

    const QString text = AsText(bytes);
    const morvane::Text encoded = morvane::ToCp1252(text);
    std::string expected;
    bool fits = true;
    for (const uint value : text.toUcs4()) {
        const char32_t codePoint = value;
        const morvane::Text one = morvane::ToCp1252(QString::fromUcs4(&codePoint, 1));
        if (one.size() != 1) {
            FUZZ_CHECK(one == "&#" + std::to_string(codePoint) + ";");
            fits = false;
        } else {
            FUZZ_CHECK(morvane::FromCp1252(one) == QString::fromUcs4(&codePoint, 1));
        }
        expected += one;
    }
    FUZZ_CHECK(encoded == expected);
    FUZZ_CHECK(morvane::FitsCp1252(text) == fits);
    return 0;
}
