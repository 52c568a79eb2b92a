/*
 * Checks how values are encoded for a query and how a password is digested. A table pins down the
 * notable encodings, and a sweep over all 256 byte values catches what the table leaves out. The
 * digests are compared with fixed MD5 results in lower-case hex.
 */
#include "mail/query_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace morvane {
namespace {

TEST(EncodeQueryValue, EdgeCases) {
    struct Case {
        const char* name;
        Text value;
        Text expected;
    };
    // Nothing counts as already encoded: in "%41+" the percent sign becomes %25, 41 passes and the
    // plus becomes %2B.
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"plain set passes", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."},
        {"space becomes plus", " a b ", "+a+b+"},
        {"query delimiters", "&+=%~*", "%26%2B%3D%25%7E%2A"},
        {"line break, tab, control byte", "\r\n\t\x01", "%0D%0A%09%01"},
        {"umlauts with upper-case digits", "J\xF6rg \xE4\xC4\xDF", "J%F6rg+%E4%C4%DF"},
        {"first and last high byte", "\x80\xFF", "%80%FF"},
        {"encoded text is encoded again", "%41+", "%2541%2B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeQueryValue(c.value), c.expected) << c.name;
}

// Every byte value: exactly 65 pass, the space becomes "+", and all others
// become "%" and two upper-case digits (no sign trouble above 127).
TEST(EncodeQueryValue, EveryByteValue) {
    int plain = 0;
    for (int b = 0; b < 256; ++b) {
        const Text value(1, static_cast<char>(b));
        const Text encoded = EncodeQueryValue(value);
        if (encoded == value) {
            ++plain;
            continue;
        }
        if (b == ' ') {
            EXPECT_EQ(encoded, "+");
            continue;
        }
        // Room for the percent sign, two digits and the closing null. As b is an int from 0 to
        // 255, byte 200 prints as %C8 with no sign extension.
        char expected[4];
        std::snprintf(expected, sizeof expected, "%%%02X", b);
        EXPECT_EQ(encoded, expected) << "byte " << b;
    }
    // 26 upper-case and 26 lower-case letters, 10 digits and the three signs - _ . make 65. The
    // loop accepts any byte that comes back unchanged, so only this count notices one too many.
    EXPECT_EQ(plain, 65);
}

TEST(PasswordDigest, KnownMd5Values) {
    struct Case {
        Text password;
        Text digest;
    };
    // An empty password has a digest too, not an empty result. The literal with \xDF is split
    // before its e, which would otherwise be read as part of the hex escape.
    const Case cases[] = {
        // RFC 1321 test suite
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // outer spaces are digested, not trimmed; cp1252 bytes as they are
        {"geheim", "e8636ea013e682faf61f56ce1cb1ab5c"},
        {" geheim ", "9aa8b0b353cc5de7e1aa1080dc804d7b"},
        {"Gr\xFC\xDF"
         "e",
         "2c987648c54e9054bf8c8c916b17d5c0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordDigest(c.password), c.digest) << c.password;
}

} // namespace
} // namespace morvane
