// The personal word list: the words the user added to the spell checker's
// dictionary with "Zum Wörterbuch hinzufügen", kept from one run to the next.
//
// UTF-8, one word per line, each ended by CR LF when written; read by the
// line rule of LineReader, with spaces at the ends of a line and empty lines
// left out. The file gets the default rights for new files.
#pragma once

#include "storage/save_result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Lies in the data folder.
inline constexpr std::string_view kWordListFileName = "personal_words.txt";

// A larger file, or one of more words, is refused whole: far beyond what
// anyone adds by hand.
inline constexpr std::size_t kMaxWordListFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxWordListWords = 100'000;
// A longer line is no word.
inline constexpr std::size_t kMaxWordBytes = 255;

struct WordListLoad {
    std::vector<std::string> words;
    bool refused = false; // too large or not UTF-8: no words, file untouched
};

// The words the bytes hold, in file order; none when they are not UTF-8, or
// more than kMaxWordListWords, or a line is longer than kMaxWordBytes.
std::optional<std::vector<std::string>> ParseWordList(std::string_view bytes);

// What SaveWordList writes. Refuses a word that is empty, holds a line break,
// a NUL or a space at either end, is not UTF-8 or is longer than
// kMaxWordBytes, and more words than a load takes.
FileImage WordListFileImage(const std::vector<std::string>& words);

WordListLoad LoadWordList(const std::string& path);

// Rewrites the whole file with the words; on failure the old file, or none,
// stays as it was.
[[nodiscard]] SaveResult SaveWordList(const std::string& path, const std::vector<std::string>& words);

} // namespace morvane
