// The 8-bit encodings by table: every byte has one character of its own and
// comes back from it, the bytes where the encodings differ hold the right
// characters, and malformed UTF-8 or a character an encoding lacks is
// refused, never replaced.
#include "text/byte_encodings.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

constexpr ByteEncoding kEncodings[] = {ByteEncoding::Cp1252, ByteEncoding::Latin1, ByteEncoding::Latin9};
constexpr const char* kNames[] = {"Cp1252", "Latin1", "Latin9"};

class EachByteEncoding : public ::testing::TestWithParam<ByteEncoding> {};

TEST_P(EachByteEncoding, EveryByteHasItsOwnCharacterAndComesBack) {
    std::string all;
    std::set<char32_t> characters;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        const char32_t c = CharacterOfByte(GetParam(), static_cast<unsigned char>(b));
        characters.insert(c);
        EXPECT_EQ(ByteOfCharacter(GetParam(), c), b) << b;
    }
    EXPECT_EQ(characters.size(), 256u);
    EXPECT_EQ(EncodeUtf8(GetParam(), DecodeToUtf8(GetParam(), all)), all);
}

TEST_P(EachByteEncoding, RefusesMalformedUtf8AndCharactersItLacks) {
    const char* refused[] = {
        "\xC0\xAF",         // an overlong "/"
        "\xE0\x80\xAF",     // the same in three bytes
        "\xED\xA0\x80",     // a surrogate
        "a\xE2\x82",        // cut off
        "\x80",             // a continuation byte alone
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF",
        "\xC5\x81",         // Ł, in none of them
        "\xF0\x9F\x98\x80", // an emoji
    };
    for (const char* utf8 : refused)
        EXPECT_EQ(EncodeUtf8(GetParam(), utf8), std::nullopt) << utf8;
    EXPECT_EQ(EncodeUtf8(GetParam(), "Stra\xC3\x9F"
                                     "e \xC3\xA4\xC3\xB6\xC3\xBC"),
              "Stra\xDF"
              "e \xE4\xF6\xFC");
}

INSTANTIATE_TEST_SUITE_P(Encodings, EachByteEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(kNames[static_cast<int>(info.param)]); });

// Where the three part ways: cp1252's 0x80 to 0x9F, ISO 8859-15's eight
// replaced bytes, and the control characters ISO 8859-1 keeps there.
TEST(ByteEncodings, HoldTheirOwnCharactersWhereTheyDiffer) {
    const struct {
        ByteEncoding encoding;
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {ByteEncoding::Cp1252, 0x80, "\xE2\x82\xAC"}, // €
        {ByteEncoding::Cp1252, 0x8A, "\xC5\xA0"},     // Š
        {ByteEncoding::Cp1252, 0x9F, "\xC5\xB8"},     // Ÿ
        {ByteEncoding::Cp1252, 0x81, "\xC2\x81"},     // undefined: the C1 control
        {ByteEncoding::Cp1252, 0xA4, "\xC2\xA4"},     // ¤
        {ByteEncoding::Latin1, 0x80, "\xC2\x80"},     {ByteEncoding::Latin1, 0xA4, "\xC2\xA4"},
        {ByteEncoding::Latin1, 0xBD, "\xC2\xBD"},                                               // ½
        {ByteEncoding::Latin9, 0xA4, "\xE2\x82\xAC"}, {ByteEncoding::Latin9, 0xBD, "\xC5\x93"}, // œ
        {ByteEncoding::Latin9, 0xBE, "\xC5\xB8"},                                               // Ÿ
        {ByteEncoding::Latin9, 0x80, "\xC2\x80"},     {ByteEncoding::Latin9, 0xE4, "\xC3\xA4"}, // ä
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(DecodeToUtf8(c.encoding, byte), c.utf8) << static_cast<int>(c.byte);
        EXPECT_EQ(EncodeUtf8(c.encoding, c.utf8), byte) << static_cast<int>(c.byte);
    }
    // A character that moved has no byte where it used to be.
    EXPECT_EQ(EncodeUtf8(ByteEncoding::Latin9, "\xC2\xA4"), std::nullopt);
    EXPECT_EQ(EncodeUtf8(ByteEncoding::Latin1, "\xE2\x82\xAC"), std::nullopt);
    EXPECT_EQ(EncodeUtf8(ByteEncoding::Cp1252, "\xC2\x80"), std::nullopt);
}

TEST(ByteEncodings, KnowsTheNamesDictionariesGive) {
    const struct {
        const char* name;
        std::optional<ByteEncoding> encoding;
    } cases[] = {
        {"ISO8859-1", ByteEncoding::Latin1},
        {"iso-8859-1", ByteEncoding::Latin1},
        {"ISO8859-15", ByteEncoding::Latin9},
        {"ISO-8859-15", ByteEncoding::Latin9},
        {"microsoft-cp1252", ByteEncoding::Cp1252},
        {"CP1252", ByteEncoding::Cp1252},
        {"UTF-8", std::nullopt},
        {"KOI8-R", std::nullopt},
        {"ISO8859-2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteEncodingNamed(c.name), c.encoding) << c.name;
}

} // namespace
} // namespace morvane
