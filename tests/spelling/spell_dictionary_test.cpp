/*
 * Checks how a German dictionary is found among folders, opened and asked about words.
 * FindGermanDictionary picks a pair of files, and SpellDictionary::Open turns such a pair into a
 * dictionary or a null pointer. Words go in and suggestions come out as UTF-8 whatever encoding
 * the files use, so the same expectations run against several encodings.
 */
#include "spelling/spell_dictionary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace morvane {
namespace {

const std::string kDictionaries = TEST_DICTIONARIES;

// The order of the folders decides: with latin1 listed before utf8, the latin1 file is the one
// expected. A de_AT dictionary counts as German too.
TEST(FindGermanDictionary, TakesTheFirstFolderThatHasOne) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const std::string none = empty.path().toStdString();
    const struct {
        const char* name;
        std::vector<std::string> folders;
        std::optional<std::string> aff;
    } cases[] = {
        {"NoFolders", {}, std::nullopt},
        {"EmptyFolder", {none, ""}, std::nullopt},
        {"FirstWithOne",
         {none, kDictionaries + "/latin1", kDictionaries + "/utf8"},
         kDictionaries + "/latin1/de_DE.aff"},
        {"Austrian", {kDictionaries + "/austrian"}, kDictionaries + "/austrian/de_AT.aff"},
    };
    for (const auto& c : cases) {
        const std::optional<DictionaryFiles> found = FindGermanDictionary(c.folders);
        // Mapping the result to an optional path lets "nothing found" be compared like any other
        // case, without dereferencing an empty result.
        EXPECT_EQ(found ? std::optional(found->aff) : std::nullopt, c.aff) << c.name;
    }
}

// The parameter is the name of a folder below kDictionaries.
class SpellDictionaryIn : public ::testing::TestWithParam<const char*> {};

// The same words, whether the dictionary's files are UTF-8 or Latin-1.
TEST_P(SpellDictionaryIn, ChecksAndSuggestsUmlautsAndSharpS) {
    std::unique_ptr<SpellDictionary> dictionary = SpellDictionary::Open(
        {kDictionaries + "/" + GetParam() + "/de_DE.aff", kDictionaries + "/" + GetParam() + "/de_DE.dic"});
    ASSERT_NE(dictionary, nullptr);
    // Some literals are split because a hex escape takes in every hex digit after it: "\x9Fe"
    // would be read as one escape, not as a byte followed by the letter e.
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         true},
        {"Stra\xC3\x9F"
         "e",
         true},
        {"H\xC3\xA4user", true},
        {"sch\xC3\xB6n", true},
        {"Gr\xC3\xBCsse", false},
        {"Strasse", false},
        {"Hauser", false},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         false}, // no Latin-1 letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary->IsCorrect(c.word), c.correct) << c.word;

    // The suggestion is searched for, not expected at a fixed place, since its rank may differ.
    // The second argument caps the number of suggestions.
    const std::vector<std::string> suggestions = dictionary->Suggestions("Gr\xC3\xBCse", 5);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(),
                        "Gr\xC3\xBC\xC3\x9F"
                        "e"),
              suggestions.end());
    EXPECT_LE(dictionary->Suggestions("Hauser", 1).size(), 1u);

    dictionary->Add("Burgh\xC3\xBCgel");
    EXPECT_TRUE(dictionary->IsCorrect("Burgh\xC3\xBCgel"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, SpellDictionaryIn, ::testing::Values("utf8", "latin1", "latin9"));

// ISO 8859-15 is not ISO 8859-1: its 0xBC is Œ, where ISO 8859-1 has ¼.
TEST(SpellDictionary, ReadsTheLettersOfIso885915) {
    std::unique_ptr<SpellDictionary> dictionary =
        SpellDictionary::Open({kDictionaries + "/latin9/de_DE.aff", kDictionaries + "/latin9/de_DE.dic"});
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->Encoding(), "ISO8859-15");
    // C5 92 is Œ in UTF-8 and C2 BC is ¼. Reading the file's 0xBC as ISO 8859-1 would swap these
    // two results.
    EXPECT_TRUE(dictionary->IsCorrect("\xC5\x92uvre"));
    EXPECT_FALSE(dictionary->IsCorrect("\xC2\xBCuvre"));
    const std::vector<std::string> suggestions = dictionary->Suggestions("\xC5\x92uvr", 5);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "\xC5\x92uvre"), suggestions.end());
}

// A dictionary whose words could not be converted is none at all.
TEST(SpellDictionary, AnEncodingNotReadOpensNothing) {
    EXPECT_EQ(SpellDictionary::Open({kDictionaries + "/koi8/de_DE.aff", kDictionaries + "/koi8/de_DE.dic"}),
              nullptr);
}

TEST(SpellDictionary, MissingFilesOpenNothing) {
    EXPECT_EQ(SpellDictionary::Open({kDictionaries + "/none.aff", kDictionaries + "/none.dic"}), nullptr);
}

} // namespace
} // namespace morvane
