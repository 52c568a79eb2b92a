/*
 * Converts between UTF-8 and three single-byte encodings, with Unicode code points as the common
 * middle step. Encoding reads one code point at a time from the UTF-8 and looks up its byte;
 * decoding maps each byte to a code point and writes that out as UTF-8. The byte-to-character
 * direction holds the rules, and the reverse lookup checks itself against it for low code points,
 * so both follow the same tables. Nothing here keeps state between calls.
 */
#include "text/byte_encodings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace morvane {
namespace {

// cp1252's characters for the bytes 0x80 to 0x9F, where it differs from
// ISO 8859-1; 0 for the five bytes it leaves undefined.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The eight bytes where ISO 8859-15 differs from ISO 8859-1.
struct Replaced {
    unsigned char byte;
    char32_t character;
};
constexpr std::array<Replaced, 8> kLatin9Replaced = {{
    {0xA4, 0x20AC},
    {0xA6, 0x0160},
    {0xA8, 0x0161},
    {0xB4, 0x017D},
    {0xB8, 0x017E},
    {0xBC, 0x0152},
    {0xBD, 0x0153},
    {0xBE, 0x0178},
}};

// Drops dashes and underscores and lowers the case, so "ISO8859-1" and "iso_8859-1" both become
// "iso88591". The names compared with the result must therefore be written in that form. The cast
// to unsigned char is needed because std::tolower is undefined for negative values.
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name)
        if (c != '-' && c != '_')
            folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return folded;
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits: 0xFC gives 0xC3 0xBC.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Every character of the tables lies below U+10000.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The next character of `utf8` from `at`, which moves past it; none for a
// malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view utf8, std::size_t& at) {
    // Needs `at` to be below the size; the caller's loop condition sees to that.
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    if (lead < 0x80)
        return lead;
    // The bytes that follow the lead, and the least character that needs
    // that many (anything below is an overlong form).
    struct Form {
        unsigned char mask, lead;
        int more;
        char32_t least;
    };
    // A stray continuation byte such as 0x80 matches no row, and neither does 0xF8 or above.
    constexpr Form kForms[] = {{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
    const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                   [lead](const Form& f) { return (lead & f.mask) == f.lead; });
    if (form == std::end(kForms))
        return std::nullopt;
    // The inverted mask leaves the lead's payload bits. For 0xE2 0x82 0xAC: 0x02, then 0x82, then
    // 0x20AC.
    char32_t c = lead & static_cast<unsigned char>(~form->mask);
    int more = form->more;
    for (; more > 0; --more) {
        // The end is tested first, so a cut sequence is never read past.
        if (at == utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    }
    // 0xC0 0x80 yields 0, below the least 0x80, and is refused. The upper limit also catches leads
    // 0xF5 to 0xF7, which the mask lets through.
    if (c < form->least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

} // namespace

std::optional<ByteEncoding> ByteEncodingNamed(std::string_view name) {
    const std::string folded = Folded(name);
    if (folded == "iso88591" || folded == "latin1")
        return ByteEncoding::Latin1;
    if (folded == "iso885915" || folded == "latin9")
        return ByteEncoding::Latin9;
    if (folded == "microsoftcp1252" || folded == "cp1252" || folded == "windows1252")
        return ByteEncoding::Cp1252;
    return std::nullopt;
}

char32_t CharacterOfByte(ByteEncoding encoding, unsigned char byte) {
    if (encoding == ByteEncoding::Cp1252 && byte >= 0x80 && byte <= 0x9F) {
        const char32_t c = kCp1252High[byte - 0x80];
        return c != 0 ? c : byte;
    }
    if (encoding == ByteEncoding::Latin9) {
        for (const Replaced& r : kLatin9Replaced)
            if (r.byte == byte)
                return r.character;
    }
    return byte;
}

int ByteOfCharacter(ByteEncoding encoding, char32_t character) {
    if (character <= 0xFF) {
        // The characters a table puts elsewhere have no byte of their own.
        const auto byte = static_cast<unsigned char>(character);
        // In cp1252, U+0080 gives -1 since byte 0x80 means U+20AC, while U+0081 maps to itself and
        // keeps its byte.
        return CharacterOfByte(encoding, byte) == character ? byte : -1;
    }
    if (encoding == ByteEncoding::Cp1252) {
        // The character is above 0xFF here, so the zeros that mark undefined bytes can't match.
        const auto found = std::find(kCp1252High.begin(), kCp1252High.end(), character);
        return found == kCp1252High.end() ? -1 : 0x80 + static_cast<int>(found - kCp1252High.begin());
    }
    if (encoding == ByteEncoding::Latin9) {
        for (const Replaced& r : kLatin9Replaced)
            if (r.character == character)
                return r.byte;
    }
    return -1;
}

std::optional<std::string> EncodeUtf8(ByteEncoding encoding, std::string_view utf8) {
    std::string bytes;
    // Each character takes at least one byte of UTF-8 and gives exactly one here, so this is
    // enough.
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextCharacter(utf8, at);
        const int byte = c ? ByteOfCharacter(encoding, *c) : -1;
        // One failing character discards the whole result; no partial text is returned.
        if (byte < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

std::string DecodeToUtf8(ByteEncoding encoding, std::string_view bytes) {
    std::string utf8;
    // An estimate only: a byte may grow to two or three, and the string then reallocates.
    utf8.reserve(bytes.size() + bytes.size() / 4);
    for (const char b : bytes)
        AppendUtf8(CharacterOfByte(encoding, static_cast<unsigned char>(b)), utf8);
    return utf8;
}

} // namespace morvane
