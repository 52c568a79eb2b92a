/*
 * Cuts, counts, pads and formats byte strings. The functions share no state and don't call one
 * another, so order of use is free. Each takes views and returns a new string or a number, so
 * results outlive their source. Non-positive counts and empty patterns are dealt with before any
 * cast or search.
 */
#include "text_operations.h"

#include <algorithm>

namespace morvane {

Text TrimSpaces(std::string_view t) {
    const auto first = t.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = t.find_last_not_of(' ');
    return Text(t.substr(first, last - first + 1));
}

Text LeftPart(std::string_view t, int n) {
    if (n <= 0)
        return {};
    return Text(t.substr(0, static_cast<size_t>(n)));
}

Text RightPart(std::string_view t, int n) {
    if (n <= 0)
        return {};
    // Capping at the length keeps the unsigned subtraction below from wrapping.
    const size_t count = std::min(t.size(), static_cast<size_t>(n));
    return Text(t.substr(t.size() - count));
}

int CountOf(std::string_view t, std::string_view p) {
    if (p.empty())
        return 0;
    int count = 0;
    // Resuming past the whole match counts "aa" in "aaa" once; an empty p would never advance.
    for (size_t at = t.find(p); at != std::string_view::npos; at = t.find(p, at + p.size()))
        ++count;
    return count;
}

Text FieldOf(std::string_view t, int i, char s) {
    if (i < 1)
        i = 1;
    size_t start = 0;
    for (int piece = 1; piece < i; ++piece) {
        const size_t next = t.find(s, start);
        if (next == std::string_view::npos)
            return {};
        start = next + 1;
    }
    // After a trailing separator start equals t.size(), which substr accepts, giving an empty
    // piece.
    const size_t end = t.find(s, start);
    return Text(t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

Text RemoveAll(std::string_view t, std::string_view p) {
    if (p.empty())
        return Text(t);
    Text result;
    result.reserve(t.size());
    size_t start = 0;
    // Searches only the source, so joined remains aren't rescanned: "aabb" without "ab" leaves
    // "ab".
    for (size_t at = t.find(p); at != std::string_view::npos; at = t.find(p, start)) {
        result.append(t.substr(start, at - start));
        start = at + p.size();
    }
    result.append(t.substr(start));
    return result;
}

Text Spaces(int n) {
    return n <= 0 ? Text() : Text(static_cast<size_t>(n), ' ');
}

Text HexDigits(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Text reversed;
    // Runs once even for 0; digits come lowest first, so 26 collects "A1", reversed to "1A".
    do {
        reversed.push_back(kDigits[v % 16]);
        v /= 16;
    } while (v != 0);
    return Text(reversed.rbegin(), reversed.rend());
}

Text PadLeft(std::string_view t, int w, char f) {
    if (w <= 0)
        return {};
    const auto width = static_cast<size_t>(w);
    if (t.size() < width)
        return Text(width - t.size(), f) + Text(t);
    return Text(t.substr(0, width));
}

int ByteValue(std::string_view t) {
    // Without the cast, byte 0xE4 could come out negative instead of 228 where char is signed.
    return t.empty() ? 0 : static_cast<unsigned char>(t.front());
}

} // namespace morvane
