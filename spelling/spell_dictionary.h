// A Hunspell dictionary for looking words up: no widgets and no thread of
// its own (open it on any thread, then use it on one at a time).
//
// Words cross this unit in UTF-8. The dictionary's files may use another
// encoding (its .aff names it with SET): UTF-8, ISO8859-1, ISO8859-15 or
// microsoft-cp1252 (text/byte_encodings.h); words are converted to it and
// suggestions back from it, so umlauts and ß are right either way. A word
// the dictionary's encoding cannot hold is not in the dictionary.
#pragma once

#include "text/byte_encodings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace morvane {

struct DictionaryFiles {
    std::string aff;
    std::string dic;

    bool operator==(const DictionaryFiles&) const = default;
};

// The first German dictionary in the folders, in their order: de_DE, then
// de_AT, then de_CH, each an .aff and a .dic that can both be read.
std::optional<DictionaryFiles> FindGermanDictionary(const std::vector<std::string>& folders);

class SpellDictionary {
  public:
    // Reads the dictionary; none when a file cannot be read or its encoding
    // is none of those above.
    static std::unique_ptr<SpellDictionary> Open(const DictionaryFiles& files);
    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    bool IsCorrect(std::string_view word);
    // At most `most` suggestions, the dictionary's best first.
    std::vector<std::string> Suggestions(std::string_view word, std::size_t most);
    // Counts the word as correct from now on, with the case variants the
    // dictionary allows (an added "kaputtig" also passes as "Kaputtig").
    void Add(std::string_view word);
    // Takes back a word given to Add.
    void Remove(std::string_view word);

    // The encoding the dictionary's files use, as the .aff names it.
    const std::string& Encoding() const { return encoding_; }

  private:
    SpellDictionary(std::unique_ptr<Hunspell> hunspell, std::string encoding,
                    std::optional<ByteEncoding> bytes);

    std::optional<std::string> ToDictionary(std::string_view word);
    std::string FromDictionary(std::string_view word);

    std::unique_ptr<Hunspell> hunspell_;
    std::string encoding_;
    // None for a UTF-8 dictionary: words pass as they are.
    std::optional<ByteEncoding> bytes_;
};

} // namespace morvane
