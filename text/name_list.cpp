/*
 * Picks player names out of pasted text, one line at a time. ReadNameList cuts the text at line
 * breaks, and NameOfLine cuts each line at tabs, trims the cells and takes the first that is
 * neither empty nor a number. Up to that point only views into the caller's text are passed along,
 * so they are valid only as long as that text is; JoinedNames alone builds a new string.
 */
#include "text/name_list.h"

#include <algorithm>
#include <array>

namespace morvane {
namespace {

// What browsers and spreadsheets put around a cell's text: the space, the
// no-break space of "&nbsp;", the typographic spaces (a thin space groups
// digits), zero-width ones and the byte order mark.
constexpr std::array<std::string_view, 18> kSpaces = {" ",
                                                      "\xC2\xA0",
                                                      "\xE2\x80\x80",
                                                      "\xE2\x80\x81",
                                                      "\xE2\x80\x82",
                                                      "\xE2\x80\x83",
                                                      "\xE2\x80\x84",
                                                      "\xE2\x80\x85",
                                                      "\xE2\x80\x86",
                                                      "\xE2\x80\x87",
                                                      "\xE2\x80\x88",
                                                      "\xE2\x80\x89",
                                                      "\xE2\x80\x8A",
                                                      "\xE2\x80\x8B",
                                                      "\xE2\x80\xAF",
                                                      "\xE2\x81\x9F",
                                                      "\xE3\x80\x80",
                                                      "\xEF\xBB\xBF"};

// The length of the space `text` begins with; 0 when it begins with none.
std::size_t LeadingSpace(std::string_view text) {
    // The order of the table does not matter, since no entry begins or ends with another. Entries
    // are whole UTF-8 sequences, so trimming cuts no character in half.
    for (std::string_view space : kSpaces)
        if (text.starts_with(space))
            return space.size();
    return 0;
}

std::size_t TrailingSpace(std::string_view text) {
    for (std::string_view space : kSpaces)
        if (text.ends_with(space))
            return space.size();
    return 0;
}

// Each pass removes one space, so mixed kinds in a row all go; a cell of nothing but spaces
// becomes empty.
std::string_view Trimmed(std::string_view text) {
    while (std::size_t space = LeadingSpace(text))
        text.remove_prefix(space);
    while (std::size_t space = TrailingSpace(text))
        text.remove_suffix(space);
    return text;
}

// A plain range test does not depend on the locale and takes bytes above 127, which may be
// negative as char.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "12", "12.", "#12", "12.345", "1,234,567", "12 345", "1'234": digits in
// groups, as ranks and points are written.
bool IsNumber(std::string_view cell) {
    if (cell.starts_with('#'))
        cell.remove_prefix(1);
    if (cell.ends_with('.'))
        cell.remove_suffix(1);
    // Rejects what is left of "#" or "." alone, and makes sure that the loop below starts on a
    // digit.
    if (cell.empty() || !IsDigit(cell.front()) || !IsDigit(cell.back()))
        return false;
    // Group sizes are not checked, so "1.2.3" is a number too. "3 Wolves" is not: after the space
    // comes no digit, and the cell can be a name.
    while (!cell.empty()) {
        if (IsDigit(cell.front())) {
            cell.remove_prefix(1);
        } else if (cell.front() == '.' || cell.front() == ',' || cell.front() == '\'') {
            cell.remove_prefix(1);
            if (cell.empty() || !IsDigit(cell.front())) // a group follows each separator
                return false;
        } else if (std::size_t space = LeadingSpace(cell)) {
            cell.remove_prefix(space);
            if (cell.empty() || !IsDigit(cell.front()))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool IsNameTitle(std::string_view cell) {
    constexpr std::string_view kTitle = "name";
    // The sizes are compared first because std::equal reads as many characters of kTitle as the
    // cell has.
    return cell.size() == kTitle.size() &&
           std::equal(cell.begin(), cell.end(), kTitle.begin(), [](char c, char t) {
               return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == t;
           });
}

// The line's name, empty when it has none.
std::string_view NameOfLine(std::string_view line) {
    std::string_view name;
    // Runs through all cells even once a name is found, as a later title cell cancels it: "Rank",
    // "Name", "Points" first takes "Rank", then gives none. "1", "Wolf", "12.345" gives "Wolf".
    while (true) {
        const std::size_t tab = line.find('\t');
        const std::string_view cell = Trimmed(line.substr(0, tab));
        if (IsNameTitle(cell))
            return {};
        if (name.empty() && !cell.empty() && !IsNumber(cell))
            name = cell;
        if (tab == std::string_view::npos)
            return name;
        line.remove_prefix(tab + 1);
    }
}

} // namespace

std::vector<std::string_view> ReadNameList(std::string_view utf8) {
    std::vector<std::string_view> names;
    while (!utf8.empty()) {
        // Without a further break the search gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(utf8.find_first_of("\r\n"), utf8.size());
        if (const std::string_view name = NameOfLine(utf8.substr(0, end)); !name.empty())
            names.push_back(name);
        std::size_t next = end;
        // Steps over the break, if there is one; the last line may end without it, and then the
        // remaining text becomes empty and the loop stops.
        if (next < utf8.size())
            next += utf8.substr(next).starts_with("\r\n") ? 2 : 1;
        utf8.remove_prefix(next);
    }
    return names;
}

bool IsNameList(std::string_view utf8) {
    // Looks at the raw text, so even a single name with a line break after it counts as a list.
    return utf8.find_first_of("\r\n\t") != std::string_view::npos;
}

std::string JoinedNames(std::string_view utf8) {
    std::string joined;
    for (std::string_view name : ReadNameList(utf8)) {
        // Names are never empty here, so an empty `joined` means that this is the first one.
        if (!joined.empty())
            joined += ';';
        joined += name;
    }
    return joined;
}

} // namespace morvane
