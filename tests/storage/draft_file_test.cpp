/*
 * Checks the draft file from parsing to saving, loading, removing and setting aside. The file
 * holds the recipients on its first line, the subject on its second and the message as everything
 * after, in UTF-8. The tests hold save and load to each other: what is saved must load back equal,
 * and what could not is refused with the old file untouched. The file tests work in a temporary
 * folder through a path resolved once in SetUp.
 */
#include "storage/data_folder.h"
#include "storage/draft_file.h"

#include "temp_folder.h"
#include "tests/support/test_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::FolderEntries;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

class DraftFile : public InTempFolder {
  protected:
    void SetUp() override {
        // The base class has to go first: the path is resolved against the working folder, and
        // resolved any earlier it would not lie in the test's own folder.
        InTempFolder::SetUp();
        path = PathInWorkingFolder(kDraftFileName);
    }

    std::string path; // resolved inside the test's own folder
};

// CRLF and a bare LF both end the first two lines. After the second break nothing is interpreted,
// so in "A\r\nB\r\n\r\nx" the third break belongs to the message. Missing lines give empty fields.
TEST(DraftParse, TakesTwoLinesAndTheRestAsItStands) {
    const struct {
        const char* name;
        std::string bytes;
        Draft expected;
    } cases[] = {
        {"Empty", "", {}},
        {"Whole",
         "Anna;Bert\r\nTreffen\r\nZeile 1\r\n\r\nZeile 3\r\n",
         {"Anna;Bert", "Treffen", "Zeile 1\r\n\r\nZeile 3\r\n"}},
        {"LfBreaksInTheRestStay", "A\nB\nx\ny", {"A", "B", "x\ny"}},
        {"OnlyRecipients", "Anna", {"Anna", "", ""}},
        {"MessageStartsWithABreak", "A\r\nB\r\n\r\nx", {"A", "B", "\r\nx"}},
        {"Unicode",
         "Zo\xC3\xAB\r\n\xF0\x9F\x98\x80\r\nGr\xC3\xBC\xC3\x9F"
         "e",
         {"Zo\xC3\xAB", "\xF0\x9F\x98\x80",
          "Gr\xC3\xBC\xC3\x9F"
          "e"}},
    };
    for (const auto& c : cases) {
        const std::optional<Draft> draft = ParseDraft(c.bytes);
        ASSERT_TRUE(draft) << c.name;
        EXPECT_EQ(*draft, c.expected) << c.name;
    }
    // Bytes of another encoding (here cp1252 umlauts) do not decode.
    EXPECT_FALSE(ParseDraft("A\r\nB\r\nGr\xFC\xDF"
                            "e"));
    // C3 opens a two-byte sequence that the end of the file cuts short.
    EXPECT_FALSE(ParseDraft("A\r\nB\r\n\xC3"));
}

TEST_F(DraftFile, SavedDraftLoadsAsItWasAndIsPrivate) {
    const Draft draft{"Anna;Bj\xC3\xB6rn", "Angriff \xF0\x9F\x97\xA1", "Erste Zeile\r\n\tzweite\r\n\r\n"};
    ASSERT_TRUE(SaveDraft(path, draft).ok);
    EXPECT_TRUE(test_support::OwnerOnly(path));
    const DraftLoad loaded = LoadDraft(path);
    EXPECT_EQ(loaded.status, DraftStatus::Read);
    EXPECT_EQ(loaded.draft, draft);
}

TEST_F(DraftFile, EmptyDraftRemovesTheFile) {
    // A message alone is enough for a draft to be written; only one with all three fields empty
    // removes the file.
    ASSERT_TRUE(SaveDraft(path, {"", "", "x"}).ok);
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(SaveDraft(path, {}).ok);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(LoadDraft(path).status, DraftStatus::None);
    EXPECT_TRUE(RemoveDraft(path).ok); // nothing there is no failure
}

TEST_F(DraftFile, RefusesWhatWouldNotReadBack) {
    // The old content stands in for an earlier draft, so that each refused save can be seen to
    // leave it alone.
    WriteBytes(path, "alt");
    // A break in the first two fields would shift the rest: "Anna\r\nBert" would read back as
    // recipient "Anna" with subject "Bert". The s suffix keeps the NUL inside the string, which a
    // plain literal would end there.
    const struct {
        const char* name;
        Draft draft;
    } cases[] = {
        {"BreakInRecipients", {"Anna\r\nBert", "", "x"}},
        {"LfInSubject", {"", "Be\ntreff", "x"}},
        {"NulInSubject", {"", "B\0x"s, "x"}},
        {"NotUtf8", {"", "", "Gr\xFC\xDF"}},
    };
    for (const auto& c : cases) {
        const SaveResult saved = SaveDraft(path, c.draft);
        EXPECT_FALSE(saved.ok) << c.name;
        EXPECT_FALSE(saved.reason.empty()) << c.name;
        EXPECT_EQ(ReadBytes(path), "alt") << c.name;
    }
}

// What a save writes, a load takes: a draft whose file, with its two line
// breaks, is exactly as large as a load takes is saved and loads back; one
// byte more is refused, and the old file stays.
TEST_F(DraftFile, ADraftLargerThanALoadTakesIsNotSaved) {
    // Takes the size of the whole file and fills up the message: 4 bytes for "Anna", 4 for the two
    // CRLF breaks and 7 for "Betreff" leave fileBytes - 15. Sizes below 15 would wrap around.
    const auto draft = [](std::size_t fileBytes) {
        return Draft{"Anna", "Betreff", std::string(fileBytes - 4 - 4 - 7, 'x')};
    };
    ASSERT_TRUE(SaveDraft(path, draft(kMaxDraftFileBytes)).ok);
    // Confirms the sum in the lambda, without which the test would not sit exactly on the limit.
    EXPECT_EQ(std::filesystem::file_size(path), kMaxDraftFileBytes);
    const DraftLoad loaded = LoadDraft(path);
    EXPECT_EQ(loaded.status, DraftStatus::Read);
    EXPECT_EQ(loaded.draft, draft(kMaxDraftFileBytes));

    WriteBytes(path, "alt");
    const SaveResult saved = SaveDraft(path, draft(kMaxDraftFileBytes + 1));
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(path), "alt");
}

TEST_F(DraftFile, UnreadableFileIsLeftAsItIsAndCanBeSetAside) {
    // The oversized file is plain ASCII, so its size is the only ground for refusing it.
    const struct {
        const char* name;
        std::string bytes;
        DraftStatus status;
    } cases[] = {
        {"Cp1252",
         "Anna\r\nGr\xFC\xDF"
         "e\r\n",
         DraftStatus::Undecodable},
        {"TooLarge", std::string(kMaxDraftFileBytes + 1, 'x'), DraftStatus::TooLarge},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        const DraftLoad loaded = LoadDraft(path);
        EXPECT_EQ(loaded.status, c.status) << c.name;
        EXPECT_TRUE(loaded.draft.IsEmpty()) << c.name;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
    }
    // Set aside twice: the second file does not replace the first.
    WriteBytes(path, "erste");
    const SetAsideResult first = SetFileAside(path);
    ASSERT_TRUE(first.result.ok) << first.result.reason;
    WriteBytes(path, "zweite");
    const SetAsideResult second = SetFileAside(path);
    ASSERT_TRUE(second.result.ok) << second.result.reason;
    EXPECT_EQ(first.newPath, path + ".unlesbar");
    EXPECT_EQ(second.newPath, path + ".unlesbar-2");
    EXPECT_EQ(ReadBytes(first.newPath), "erste");
    EXPECT_EQ(ReadBytes(second.newPath), "zweite");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing to set aside is no failure.
    const SetAsideResult none = SetFileAside(path);
    // Both files have been moved by now, so the path names nothing. The empty newPath is how a
    // caller tells this from a real move.
    EXPECT_TRUE(none.result.ok);
    EXPECT_TRUE(none.newPath.empty());
}

// The path is fixed when it is asked for: a later change of the working
// folder does not move the save.
TEST_F(DraftFile, PathStaysInTheFolderItWasResolvedIn) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directory("anderswo");
    std::filesystem::current_path("anderswo");
    ASSERT_TRUE(SaveDraft(path, {"A", "B", "C"}).ok);
    // The working folder is now "anderswo"; a relative path would have put the draft here.
    EXPECT_TRUE(FolderEntries().empty());
    // Going back comes before the read, because kDraftFileName is relative. The bytes also show
    // the saved form: CRLF after the first two fields and nothing added after the message.
    std::filesystem::current_path(here);
    EXPECT_EQ(ReadBytes(kDraftFileName), "A\r\nB\r\nC");
}

} // namespace
} // namespace morvane
