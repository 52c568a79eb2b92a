// Text operations on the program's 8-bit texts.
//
// A Text is a sequence of bytes of the Windows Western code page (cp1252)
// without NUL bytes; lengths count bytes, comparisons are byte-wise and
// case-sensitive. Every operation returns a new value and changes no argument.
// Plain C++: usable from storage/ and mail/ without any widgets.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

using Text = std::string;

// Line break inside multi-line texts.
inline constexpr std::string_view kCrLf = "\r\n";

// Removes leading and trailing spaces (byte 32) only; tabs, CR and LF stay.
Text TrimSpaces(std::string_view t);

// Number of bytes of t.
inline int TextLength(std::string_view t) {
    return static_cast<int>(t.size());
}

// The first n bytes of t; all of t when n >= length; empty when n <= 0.
Text LeftPart(std::string_view t, int n);

// The last n bytes of t; all of t when n >= length; empty when n <= 0.
Text RightPart(std::string_view t, int n);

// Occurrences of p in t, scanning left to right without overlap; 0 for empty p.
int CountOf(std::string_view t, std::string_view p);

// Piece i (from 1) of t cut at every separator s: k separators give k + 1
// pieces. i below 1 counts as 1; i above k + 1 gives the empty text.
Text FieldOf(std::string_view t, int i, char s);

// t with every occurrence of the non-empty pattern p removed (left to right,
// no overlap). An empty p leaves t as it is.
Text RemoveAll(std::string_view t, std::string_view p);

// n space characters; empty when n <= 0.
Text Spaces(int n);

// v in upper-case hexadecimal without leading zeros; 0 gives "0".
Text HexDigits(unsigned v);

// When t is shorter than w: (w - length) copies of f, then t; otherwise the
// first w bytes of t.
Text PadLeft(std::string_view t, int w, char f);

// The first byte of t as 0..255; 0 for the empty text.
int ByteValue(std::string_view t);

// Same length and same bytes.
inline bool TextEquals(std::string_view a, std::string_view b) {
    return a == b;
}

} // namespace morvane
