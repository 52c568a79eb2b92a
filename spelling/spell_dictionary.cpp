/*
 * Finds a pair of dictionary files, opens it with Hunspell and asks it about words given in UTF-8.
 * Open settles once whether words need converting: without a value in bytes_ they pass unchanged,
 * otherwise each is converted before Hunspell sees it and suggestions are converted on the way
 * back. The lookups, Add and Remove share the one Hunspell object, so words added or taken back
 * change later answers.
 */
#include "spelling/spell_dictionary.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace morvane {
namespace {

bool Readable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool IsUtf8Name(std::string_view encoding) {
    std::string upper(encoding);
    // toupper needs a value in unsigned char's range; a plain char may be negative.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == "UTF-8" || upper == "UTF8";
}

} // namespace

std::optional<DictionaryFiles> FindGermanDictionary(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const char* name : {"de_DE", "de_AT", "de_CH"}) {
            // Both files must open, and the folder counts before the name: de_CH in the first
            // folder wins over de_DE in the second.
            DictionaryFiles files{folder + "/" + name + ".aff", folder + "/" + name + ".dic"};
            if (Readable(files.aff) && Readable(files.dic))
                return files;
        }
    }
    return std::nullopt;
}

std::unique_ptr<SpellDictionary> SpellDictionary::Open(const DictionaryFiles& files) {
    if (!Readable(files.aff) || !Readable(files.dic))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(files.aff.c_str(), files.dic.c_str());
    std::string encoding = hunspell->get_dict_encoding();
    std::optional<ByteEncoding> bytes;
    if (!IsUtf8Name(encoding)) {
        bytes = ByteEncodingNamed(encoding);
        // Refused, since words could not be converted to match the entries of such a dictionary.
        if (!bytes)
            return nullptr;
    }
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<SpellDictionary>(
        new SpellDictionary(std::move(hunspell), std::move(encoding), bytes));
}

SpellDictionary::SpellDictionary(std::unique_ptr<Hunspell> hunspell, std::string encoding,
                                 std::optional<ByteEncoding> bytes)
    : hunspell_(std::move(hunspell)), encoding_(std::move(encoding)), bytes_(bytes) {}

// Here, not in the header, because deleting the Hunspell object needs its full type.
SpellDictionary::~SpellDictionary() = default;

std::optional<std::string> SpellDictionary::ToDictionary(std::string_view word) {
    if (!bytes_)
        return std::string(word);
    return EncodeUtf8(*bytes_, word);
}

std::string SpellDictionary::FromDictionary(std::string_view word) {
    if (!bytes_)
        return std::string(word);
    return DecodeToUtf8(*bytes_, word);
}

bool SpellDictionary::IsCorrect(std::string_view word) {
    const std::optional<std::string> converted = ToDictionary(word);
    // A word that cannot be converted counts as wrong, without asking Hunspell.
    return converted && hunspell_->spell(*converted);
}

std::vector<std::string> SpellDictionary::Suggestions(std::string_view word, std::size_t most) {
    std::vector<std::string> suggestions;
    const std::optional<std::string> converted = ToDictionary(word);
    if (!converted)
        return suggestions;
    for (const std::string& suggestion : hunspell_->suggest(*converted)) {
        // Checked before adding, so a `most` of 0 gives an empty list.
        if (suggestions.size() == most)
            break;
        suggestions.push_back(FromDictionary(suggestion));
    }
    return suggestions;
}

void SpellDictionary::Add(std::string_view word) {
    if (const std::optional<std::string> converted = ToDictionary(word))
        hunspell_->add(*converted);
}

void SpellDictionary::Remove(std::string_view word) {
    if (const std::optional<std::string> converted = ToDictionary(word))
        hunspell_->remove(*converted);
}

} // namespace morvane
