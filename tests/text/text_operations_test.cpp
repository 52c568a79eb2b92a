/*
 * Pins down what the byte-text helpers return at their edges: empty text, counts that are negative
 * or too large, missing fields and overlapping matches. The first test runs a table of calls
 * against expected texts; the second checks the helpers that return numbers or a yes or no.
 */
#include "text/text_operations.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

struct TextCase {
    const char* name;
    Text actual;
    Text expected;
};

// One table for the edges every caller relies on.
TEST(TextOperations, EdgeCases) {
    // Fields count from 1. "a;b;" has an empty third field and no fourth, and both read as "". For
    // the hex rows, 228 is 14 * 16 + 4, hence "E4".
    const TextCase cases[] = {
        {"trim both ends", TrimSpaces("  a b  "), "a b"},
        {"trim spaces only", TrimSpaces("    "), ""},
        {"trim keeps tab, CR, LF", TrimSpaces(" \ta\r\n "), "\ta\r\n"},
        {"trim empty", TrimSpaces(""), ""},
        {"left part", LeftPart("abc", 2), "ab"},
        {"left part past end", LeftPart("abc", 9), "abc"},
        {"left part zero", LeftPart("abc", 0), ""},
        {"left part negative", LeftPart("abc", -1), ""},
        {"right part", RightPart("abc", 1), "c"},
        {"right part past end", RightPart("abc", 4), "abc"},
        {"right part negative", RightPart("abc", -2), ""},
        {"field middle", FieldOf("a;b;c", 2, ';'), "b"},
        {"field below 1 counts as 1", FieldOf("a;b", 0, ';'), "a"},
        {"field after trailing separator is empty", FieldOf("a;b;", 3, ';'), ""},
        {"field past the last piece", FieldOf("a;b;", 4, ';'), ""},
        {"field of empty text", FieldOf("", 1, ';'), ""},
        {"field between adjacent separators", FieldOf("a;;b", 2, ';'), ""},
        {"field without separator", FieldOf("abc", 1, ';'), "abc"},
        {"remove all", RemoveAll("\na\nb\n", "\n"), "ab"},
        {"remove without overlap", RemoveAll("aaa", "aa"), "a"},
        {"spaces", Spaces(3), "   "},
        {"spaces negative", Spaces(-1), ""},
        {"hex zero", HexDigits(0), "0"},
        {"hex upper case", HexDigits(228), "E4"},
        {"hex no leading zeros", HexDigits(9), "9"},
        {"pad short", PadLeft("9", 2, '0'), "09"},
        {"pad exact", PadLeft("E4", 2, '0'), "E4"},
        {"pad cuts long text to its first bytes", PadLeft("ABC", 2, '0'), "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(TextOperations, CountsAndBytes) {
    EXPECT_EQ(CountOf("a;b;c;", ";"), 3);
    // Matches do not overlap: they are found at 0 and 2, not also at 1.
    EXPECT_EQ(CountOf("aaaa", "aa"), 2);
    // An empty search text counts as no match.
    EXPECT_EQ(CountOf("abc", ""), 0);
    // The byte is read as unsigned; as a signed char it would be -28.
    EXPECT_EQ(ByteValue("\xE4"), 228);
    EXPECT_EQ(ByteValue(""), 0);
    // Length is counted in bytes, here one for each cp1252 character.
    EXPECT_EQ(TextLength("\xE4\xF6"), 2);
    EXPECT_TRUE(TextEquals(Text(), ""));
    EXPECT_FALSE(TextEquals("abc", "Abc"));
}

} // namespace
} // namespace morvane
