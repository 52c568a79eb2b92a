/*
 * Checks the word list format first on bytes in memory, then through real files. The file tests
 * write and read with WriteBytes and ReadBytes beside SaveWordList and LoadWordList, so a mistake
 * shared by saving and loading still shows. Refusals are checked from both sides: the call reports
 * them and the file keeps its bytes.
 */
#include "storage/data_folder.h"
#include "storage/word_list_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

using Words = std::vector<std::string>;

TEST(WordListParse, OneWordALineBlanksLeftOut) {
    const struct {
        const char* name;
        std::string bytes;
        // nullopt means the input as a whole is refused, unlike the empty list that empty input
        // gives.
        std::optional<Words> expected;
    } cases[] = {
        {"Empty", "", Words{}},
        {"CrLf", "Stammesf\xC3\xBChrer\r\nBurgh\xC3\xBCgel\r\n",
         Words{"Stammesf\xC3\xBChrer", "Burgh\xC3\xBCgel"}},
        {"LfSpacesAndBlankLines", "  Adelshof \n\n\r\nKatapult", Words{"Adelshof", "Katapult"}},
        {"NotUtf8", "Gr\xFC\xDF\r\n", std::nullopt},
        {"LineTooLong", std::string(kMaxWordBytes + 1, 'a'), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWordList(c.bytes), c.expected) << c.name;
}

class WordListFile : public InTempFolder {
  protected:
    // The base class has to change the working directory first, or the path would not lie in the
    // test's own folder.
    void SetUp() override {
        InTempFolder::SetUp();
        path = PathInWorkingFolder(kWordListFileName);
    }

    std::string path; // resolved inside the test's own folder
};

TEST_F(WordListFile, SavedWordsLoadAsTheyWere) {
    // The last literal is split because a hex escape takes in every hex digit after it, and the
    // "be" of "berfall" would count as such.
    const Words words{"Adelshof", "Stammesf\xC3\xBChrer",
                      "\xC3\x9C"
                      "berfall"};
    ASSERT_TRUE(SaveWordList(path, words).ok);
    EXPECT_EQ(ReadBytes(path), "Adelshof\r\nStammesf\xC3\xBChrer\r\n\xC3\x9C"
                               "berfall\r\n");
    const WordListLoad loaded = LoadWordList(path);
    EXPECT_FALSE(loaded.refused);
    EXPECT_EQ(loaded.words, words);
}

TEST_F(WordListFile, RefusesWordsThatWouldNotReadBack) {
    WriteBytes(path, "alt\r\n");
    // Read back, the first would be two words, the second would lose its leading space and the
    // third would vanish as a blank line; the last two would have the whole file refused.
    for (const Words& words : {Words{"zwei\nW\xC3\xB6rter"}, Words{" Leerzeichen"}, Words{""},
                               Words{"Gr\xFC\xDF"}, Words{std::string(kMaxWordBytes + 1, 'a')}}) {
        EXPECT_FALSE(SaveWordList(path, words).ok) << words[0];
        EXPECT_EQ(ReadBytes(path), "alt\r\n");
    }
}

TEST_F(WordListFile, RefusedFileIsLeftAsItIs) {
    const std::string tooLarge(kMaxWordListFileBytes + 1, 'a');
    for (const std::string& bytes : {std::string("Gr\xFC\xDF\r\n"), tooLarge}) {
        WriteBytes(path, bytes);
        const WordListLoad loaded = LoadWordList(path);
        EXPECT_TRUE(loaded.refused);
        EXPECT_TRUE(loaded.words.empty());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

} // namespace
} // namespace morvane
