/*
 * Checks a file class that reads lines and writes text through a buffer of fixed size. The reading
 * cases run from a table of bytes and expected lines, many of them built around the buffer's edge.
 * The writing tests show that new content is kept apart from the old file until CloseFile puts it
 * in place, so an unfinished write changes nothing. All of them work with relative names in a
 * temporary folder.
 */
#include "storage/line_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::FolderEntries;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Lengths below are built from the buffer size, so the edge cases stay at the edge if that size
// changes.
constexpr std::size_t kChunk = kLineFileBufferSize;

struct LineCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument lookup and prints the short name; without it a failure would
// dump the raw members, some of them several buffers long.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The table fixes what ends a line: CR LF together, or a CR, LF or NUL on its own. So "a", CR, CR
// LF, "b" has two ends with an empty line between them, and LF followed by CR is two ends as well.
// A last line without an end still counts, but an end at the very end of the file opens no further
// line.
std::vector<LineCase> LineCases() {
    const std::string longLine(3 * kChunk + 5, 'x');
    // With one byte less than a buffer, a following CR is the buffer's last byte and its LF the
    // first of the next. The reader has to look across that edge to take the pair as one end.
    const std::string chunkMinusOne(kChunk - 1, 'x');
    return {
        {"CrLf", "a\r\nb\r\n", {"a", "b"}},
        {"Lf", "a\nb\n", {"a", "b"}},
        {"Cr", "a\rb\r", {"a", "b"}},
        {"LfCrGivesEmptyLine", "a\n\rb", {"a", "", "b"}},
        {"CrCrLfGivesEmptyLine", "a\r\r\nb", {"a", "", "b"}},
        {"Nul", "a\0b\r\n"s, {"a", "b"}},
        {"NulThenLfIsTwoEnds", "a\0\nb"s, {"a", "", "b"}},
        {"NoTerminator", "a\r\nb", {"a", "b"}},
        {"LoneFinalCr", "a\r\nb\r", {"a", "b"}},
        {"OnlyCrLf", "\r\n", {""}},
        {"EmptyLines", "\n\n", {"", ""}},
        {"EmptyFile", "", {}},
        {"HighBytesAreText", "\x80\xff\xe4\r\n\x9f", {"\x80\xff\xe4", "\x9f"}},
        {"LineOverSeveralChunks", longLine + "\r\ny", {longLine, "y"}},
        {"CrLfSplitAcrossChunks", chunkMinusOne + "\r\ny", {chunkMinusOne, "y"}},
        {"LoneCrAtChunkEnd", chunkMinusOne + "\ry", {chunkMinusOne, "y"}},
        {"FinalCrAtChunkEnd", chunkMinusOne + "\r", {chunkMinusOne}},
    };
}

class LineRules : public InTempFolder, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, ReadsTheLinesTheBytesHold) {
    const LineCase& c = GetParam();
    WriteBytes("f.txt", c.bytes);
    LineFile file;
    ASSERT_TRUE(file.OpenForReading("f.txt"));

    std::vector<std::string> lines;
    while (!file.AtEnd()) {
        // Asks a second time on purpose: looking for the end may have to fetch bytes, but must not
        // use them up.
        ASSERT_FALSE(file.AtEnd()) << "AtEnd consumed a byte";
        // Also stops the loop if the end of the file were never reported.
        ASSERT_LE(lines.size(), c.lines.size()) << "more lines than expected";
        lines.push_back(file.ReadLine());
    }
    EXPECT_EQ(lines, c.lines);
    // Reading on past the end is allowed and keeps giving empty lines.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file.ReadLine(), "");
        EXPECT_TRUE(file.AtEnd());
    }
    EXPECT_TRUE(file.CloseFile().ok);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, LineRules, ::testing::ValuesIn(LineCases()),
                         [](const auto& info) { return info.param.name; });

using LineFileTest = InTempFolder;

TEST_F(LineFileTest, OpeningAMissingFileFailsAndCreatesNothing) {
    LineFile file;
    EXPECT_FALSE(file.OpenForReading("missing.cfg"));
    // A file that failed to open behaves like one read to its end, so a reading loop simply does
    // not run.
    EXPECT_TRUE(file.AtEnd());
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(LineFileTest, WritesExactlyTheTextsGivenAndNothingElse) {
    // The old content is longer than some of the pieces written, and no byte of it may remain.
    WriteBytes("f.txt", "an older and longer content\r\n\r\n");
    const std::vector<std::string> texts = {"a\r\n", "", "\x80\xff\r", std::string(2 * kChunk + 3, 'z'),
                                            "\n"};
    LineFile file;
    ASSERT_TRUE(file.CreateForWriting("f.txt", false).ok);
    std::string expected;
    for (const std::string& t : texts) {
        file.WriteText(t);
        expected += t;
    }
    ASSERT_TRUE(file.CloseFile().ok);
    EXPECT_EQ(ReadBytes("f.txt"), expected);
}

TEST_F(LineFileTest, CreatingAndWritingNothingLeavesAnEmptyFile) {
    WriteBytes("f.txt", "old");
    LineFile file;
    ASSERT_TRUE(file.CreateForWriting("f.txt", false).ok);
    // Creating alone is enough to replace the old content; no text has to be written.
    file.WriteText("");
    ASSERT_TRUE(file.CloseFile().ok);
    EXPECT_TRUE(std::filesystem::exists("f.txt"));
    EXPECT_EQ(ReadBytes("f.txt"), "");
}

TEST_F(LineFileTest, OldFileStaysWholeUntilCloseReplacesIt) {
    WriteBytes("f.txt", "old\r\n");
    LineFile file;
    ASSERT_TRUE(file.CreateForWriting("f.txt", false).ok);
    // Three buffers' worth forces some of it out before the close, and even then the old file must
    // read unchanged.
    file.WriteText(std::string(3 * kChunk, 'n')); // more than is held back
    EXPECT_EQ(ReadBytes("f.txt"), "old\r\n");
    ASSERT_TRUE(file.CloseFile().ok);
    EXPECT_EQ(ReadBytes("f.txt"), std::string(3 * kChunk, 'n'));
    // The folder holds the one file again, so nothing used on the way is left behind.
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"f.txt"});
}

TEST_F(LineFileTest, AWriteNeverClosedLeavesTheOldFileAndNoTrace) {
    WriteBytes("f.txt", "old\r\n");
    {
        // The inner block ends the object's life without CloseFile, which discards the new text.
        LineFile file;
        ASSERT_TRUE(file.CreateForWriting("f.txt", false).ok);
        file.WriteText(std::string(3 * kChunk, 'n'));
    }
    EXPECT_EQ(ReadBytes("f.txt"), "old\r\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"f.txt"});
}

TEST_F(LineFileTest, RelativeNameMeansTheFolderCurrentWhenCreated) {
    std::filesystem::create_directory("elsewhere");
    LineFile file;
    ASSERT_TRUE(file.CreateForWriting("f.txt", false).ok);
    file.WriteText("x");
    // The folder changes between creating and closing, which is when a name resolved late would go
    // astray.
    std::filesystem::current_path("elsewhere");
    const SaveResult closed = file.CloseFile();
    // Goes back before the assertion, so a failed close does not leave the test in the subfolder.
    std::filesystem::current_path("..");
    ASSERT_TRUE(closed.ok) << closed.reason;
    EXPECT_EQ(ReadBytes("f.txt"), "x");
    EXPECT_FALSE(std::filesystem::exists("elsewhere/f.txt"));
}

} // namespace
} // namespace morvane
