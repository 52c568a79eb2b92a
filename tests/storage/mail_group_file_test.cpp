/*
 * Tests how mail groups go to disk and come back: the file is a flat run of lines, three to a
 * record, with nothing marking where a record begins. Table-driven cases pin down loading and
 * saving separately, byte for byte, and later tests join the two in round trips and at the size
 * limits. The load is lenient about line ends and short last records, while the save is strict,
 * since one stray line end would shift what follows. Cases go through plain string rows, which
 * Cells and Entries convert from and to the program's entries.
 */
#include "storage/mail_group_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace morvane {
namespace {

using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kFile(kMailGroupFileName);

using Row = std::array<std::string, 3>;

// Arrays of strings compare with == and print cell by cell when an EXPECT_EQ fails. The column
// order here must match the one in Entries, or round trips would compare the wrong cells.
std::vector<Row> Cells(const std::vector<MailGroupEntry>& rows) {
    std::vector<Row> cells;
    for (const MailGroupEntry& r : rows) {
        cells.push_back({r.nickname, r.tribe, r.note});
    }
    return cells;
}

std::vector<MailGroupEntry> Entries(const std::vector<Row>& cells) {
    std::vector<MailGroupEntry> rows;
    for (const Row& c : cells) {
        rows.push_back({c[0], c[1], c[2]});
    }
    return rows;
}

struct LoadCase {
    std::string name;
    // An absent value and an empty string are different cases: the first leaves the folder without
    // the file, the second writes one of zero bytes.
    std::optional<std::string> bytes; // no file when empty
    std::vector<Row> rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// case's bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// A terminator ends a line and does not open another, and missing cells of the last record load as
// empty. So "a\r\nA\r\n1\r\nb\r\nB" is five lines and gives two rows, the second without a note,
// while one more "\r\n" after a complete record is a fourth line and so a second, empty row.
std::vector<LoadCase> LoadCases() {
    return {
        {"NoFile", std::nullopt, {}},
        {"EmptyFile", "", {}},
        {"JustCrLf", "\r\n", {{"", "", ""}}},
        {"RecordsInFileOrder", "b\r\nB\r\n2\r\na\r\nA\r\n1\r\n", {{"b", "B", "2"}, {"a", "A", "1"}}},
        {"NothingTrimmed", " a \r\n\tA\r\n  \r\n", {{" a ", "\tA", "  "}}},
        {"LastRecordOneLine", "a\r\nA\r\n1\r\nb\r\n", {{"a", "A", "1"}, {"b", "", ""}}},
        {"LastRecordTwoLines", "a\r\nA\r\n1\r\nb\r\nB", {{"a", "A", "1"}, {"b", "B", ""}}},
        {"LastLineUnterminated", "a\r\nA\r\n1", {{"a", "A", "1"}}},
        {"TrailingEmptyLineIsOneMoreRow", "a\r\nA\r\n1\r\n\r\n", {{"a", "A", "1"}, {"", "", ""}}},
        {"LfTerminators", "a\nA\n1\nb\nB\n2\n", {{"a", "A", "1"}, {"b", "B", "2"}}},
        {"LoneCrTerminators", "a\rA\r1\rb\rB\r2", {{"a", "A", "1"}, {"b", "B", "2"}}},
    };
}

class MailGroupLoad : public InTempFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(MailGroupLoad, ReadsThreeLinesARecord) {
    const LoadCase& c = GetParam();
    if (c.bytes) {
        WriteBytes(kFile, *c.bytes);
    }
    EXPECT_EQ(Cells(LoadMailGroups().rows), c.rows);
    EXPECT_EQ(std::filesystem::exists(kFile), c.bytes.has_value()) << "loading must not create the file";
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, MailGroupLoad, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return info.param.name; });

struct SaveCase {
    std::string name;
    std::vector<Row> rows;
    std::string bytes;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

// Each cell is written as its own line ending in CRLF, so an empty row takes six bytes. The save
// strips outer spaces but leaves tabs, whereas the load strips nothing.
std::vector<SaveCase> SaveCases() {
    return {
        {"NoRowsIsEmptyFile", {}, ""},
        {"EmptyRowIsThreeEmptyLines", {{"", "", ""}}, "\r\n\r\n\r\n"},
        {"CellsTrimmedOfSpacesOnly", {{" a ", "   ", "\tn\t"}}, "a\r\n\r\n\tn\t\r\n"},
        {"OrderAndDuplicatesKept",
         {{"b", "B", ""}, {"a", "A", ""}, {"b", "B", ""}},
         "b\r\nB\r\n\r\na\r\nA\r\n\r\nb\r\nB\r\n\r\n"},
    };
}

class MailGroupSave : public InTempFolder, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(MailGroupSave, WritesExactlyTheseBytes) {
    // At 35 bytes the old content is longer than any expected result, the longest being 24, so a
    // save that failed to cut off the rest would show.
    WriteBytes(kFile, "old\r\nold\r\nold\r\nlonger old content\r\n");
    const SaveResult saved = SaveMailGroups(Entries(GetParam().rows));
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(ReadBytes(kFile), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, MailGroupSave, ::testing::ValuesIn(SaveCases()),
                         [](const auto& info) { return info.param.name; });

using MailGroupFileTest = InTempFolder;

// Covers bytes above 0x7F, an empty row in the middle and a repeated nickname. No cell has outer
// spaces, because the save would strip them and the rows would then differ.
TEST_F(MailGroupFileTest, RowsComeBackAsSavedInOrder) {
    const std::vector<Row> rows = {{"Zorn", "Nordmark", "Bogensch\xfctze"},
                                   {"", "", ""},
                                   {"Alrik", "", "\x80"},
                                   {"Zorn", "Nordmark", "x"}};
    const SaveResult saved = SaveMailGroups(Entries(rows));
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(Cells(LoadMailGroups().rows), rows);
}

// A cell holding a line end would shift every later record: the save refuses
// it, names the row and column, and leaves the old file as it was.
TEST_F(MailGroupFileTest, LineEndInACellIsRefusedAndTheOldFileStays) {
    const std::string old = "a\r\nA\r\n1\r\n";
    // NUL is among the line ends because the load takes it for one. That string needs its explicit
    // length of 9: built from the literal alone it would stop at "carl".
    for (const std::string& cell :
         std::vector<std::string>{"carl\nchen", "carl\r\nchen", "carl\rchen", std::string("carl\0chen", 9)}) {
        WriteBytes(kFile, old);
        // The bad cell sits in the second row and middle column, which the message must give as
        // row 2, counted from one, and "Stamm".
        const SaveResult saved = SaveMailGroups(Entries({{"a", "A", "1"}, {"b", cell, ""}}));
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.reason.find("Zeile 2, Spalte \"Stamm\""), std::string::npos) << saved.reason;
        EXPECT_EQ(ReadBytes(kFile), old);
    }
}

// Past the limits the file is refused whole, without reading it in part,
// and stays as it was; at the limits it loads.
TEST_F(MailGroupFileTest, OversizedFileIsRefusedQuicklyAndUntouched) {
    // resize_file needs an existing file, hence the empty write first; growing it then fills it
    // with NUL bytes.
    WriteBytes(kFile, "");
    std::filesystem::resize_file(kFile, 30u * 1024 * 1024); // NUL bytes: ten million empty lines
    auto start = std::chrono::steady_clock::now();
    auto loaded = LoadMailGroups();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(loaded.tooLarge);
    EXPECT_TRUE(loaded.rows.empty());
    EXPECT_EQ(std::filesystem::file_size(kFile), 30u * 1024 * 1024);

    std::filesystem::resize_file(kFile, kMaxMailGroupFileBytes); // under the size, but 5.6 million records
    start = std::chrono::steady_clock::now();
    loaded = LoadMailGroups();
    // Stops at the entry limit: a fraction of a second, even on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(loaded.tooLarge);

    // Three bare line feeds make one empty record, so this is exactly the permitted number of
    // entries and shows that the limit itself is still accepted.
    WriteBytes(kFile, std::string(3 * kMaxMailGroupEntries, '\n'));
    loaded = LoadMailGroups();
    EXPECT_FALSE(loaded.tooLarge);
    EXPECT_EQ(loaded.rows.size(), kMaxMailGroupEntries);
}

// What a save writes, a load takes: mail groups of exactly the size a load
// takes are saved and load back; one byte more is refused, and the old
// file stays.
TEST_F(MailGroupFileTest, MailGroupsLargerThanALoadTakesAreNotSaved) {
    // One row: its three cells and their three line breaks.
    const auto row = [](std::size_t fileBytes) {
        // The first cell takes 1 byte, the second none and the three CRLFs 6, so the note fills
        // the remainder: for 100 bytes it is 93 long. Sizes below 7 would wrap around.
        return std::vector<MailGroupEntry>{{"a", "", std::string(fileBytes - 1 - 6, 'x')}};
    };
    ASSERT_TRUE(SaveMailGroups(row(kMaxMailGroupFileBytes)).ok);
    EXPECT_EQ(std::filesystem::file_size(kFile), kMaxMailGroupFileBytes);
    const auto loaded = LoadMailGroups();
    EXPECT_FALSE(loaded.tooLarge);
    EXPECT_EQ(loaded.rows.size(), 1u);

    WriteBytes(kFile, "a\r\nA\r\n1\r\n");
    const SaveResult saved = SaveMailGroups(row(kMaxMailGroupFileBytes + 1));
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(kFile), "a\r\nA\r\n1\r\n");
}

TEST_F(MailGroupFileTest, MoreRowsThanALoadTakesAreNotSaved) {
    WriteBytes(kFile, "a\r\nA\r\n1\r\n");
    // The extra rows have empty cells, so no line end in a cell can be what causes the refusal.
    const SaveResult saved = SaveMailGroups(std::vector<MailGroupEntry>(kMaxMailGroupEntries + 1));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(ReadBytes(kFile), "a\r\nA\r\n1\r\n");
}

} // namespace
} // namespace morvane
