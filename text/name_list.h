// Reading a pasted list of players: what a browser copies from the game's
// tribe page (a table whose cells are separated by tabs), or any list with
// one name a line.
//
// The text is UTF-8, as the widgets give it. The rule looks only at ASCII
// (line breaks, tabs, digits, "#", ".", ",", "'") and at spaces, Unicode
// ones included, so every name passes through byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The names of the list, in its order, each a piece of `utf8`:
// - each line (ended by CR LF, LF or a lone CR) gives at most one name;
// - a line's cells are separated by tabs and trimmed of spaces (a plain line
//   is one cell); its name is the first cell that is neither empty nor a
//   number, such as a rank "12", "12." or "#12", or points "12.345";
// - a line with a cell "Name" (in any case) is a table's header and gives
//   none, as does a line of nothing but spaces, tabs and numbers.
// Repeats stay: what to do with them is the caller's.
std::vector<std::string_view> ReadNameList(std::string_view utf8);

// True when the text is a list rather than a piece of one name: it holds a
// line break or a tab.
bool IsNameList(std::string_view utf8);

// The names ReadNameList finds, joined by ";".
std::string JoinedNames(std::string_view utf8);

} // namespace morvane
