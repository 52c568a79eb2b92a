// The reading of a pasted list of players, as a table of cases: one name a
// line, and a table copied from a browser, its cells separated by tabs.
#include "text/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using Names = std::vector<std::string>;

// The name also becomes the test's suffix, so googletest requires it to be unique and made of
// letters and digits.
struct ListCase {
    const char* name;
    std::string text;
    Names names;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class NameListTest : public ::testing::TestWithParam<ListCase> {};

// Runs every text through both ReadNameList and JoinedNames, so the two must agree on which names
// a list holds.
TEST_P(NameListTest, FindsEachLinesName) {
    const ListCase& c = GetParam();
    Names names;
    for (std::string_view name : ReadNameList(c.text))
        names.emplace_back(name);
    EXPECT_EQ(names, c.names);
    // Built from the expected names, not the ones just read, so a reading error cannot hide here.
    // The semicolon goes only between names, and no names give an empty string.
    std::string joined;
    for (const std::string& name : c.names)
        joined += (joined.empty() ? "" : ";") + name;
    EXPECT_EQ(JoinedNames(c.text), joined);
}

// In a row the first cell that is neither empty nor a number is the name: "2.\tHorst\t9.876\t5"
// passes over the rank and stops at Horst. Rows without such a cell, and header rows, add nothing.
INSTANTIATE_TEST_SUITE_P(
    Lists, NameListTest,
    ::testing::Values(
        ListCase{
            "OneNameALine", "Falke\nHorst Sturmschwinge\nAquila", {"Falke", "Horst Sturmschwinge", "Aquila"}},
        ListCase{"EveryLineBreak", "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
        ListCase{"EmptyLinesAndSpacesDropped", "\n  Falke  \n\n   \n\tHorst\t\n", {"Falke", "Horst"}},
        ListCase{"CrCrLfIsAnEmptyLineBetween", "a\r\r\nb", {"a", "b"}},
        ListCase{"SpacesInsideStay", " Björn  Eisenfaust ", {"Björn  Eisenfaust"}},
        ListCase{"NoBreakAndThinSpacesTrimmed",
                 "\xC2\xA0"
                 "Falke\xE2\x80\x89\n\xEF\xBB\xBFHorst\xE2\x80\x8B",
                 {"Falke", "Horst"}},
        ListCase{"TableRowRankNamePoints",
                 "1\tFalke\t12.345\t7\n2.\tHorst\t9.876\t5\n#3\tAquila\t1.234.567\t12\n",
                 {"Falke", "Horst", "Aquila"}},
        ListCase{"HeaderLineSkipped", "Rang\tName\tPunkte\n1\tFalke\t100\n", {"Falke"}},
        ListCase{"HeaderInAnyCaseAndTrimmed", "NAME\n #\t name \tPunkte\nFalke", {"Falke"}},
        ListCase{"EmptyCellsBeforeTheName", "\t\t4\tFalke\t\n", {"Falke"}},
        ListCase{"TrimmedCells", "  7 \t  Falke Horst \t 3 ", {"Falke Horst"}},
        ListCase{"NumbersInEveryForm",
                 "12\t12.\t#12\t12.345\t1,234,567\t12 345\t1'234\t12\xC2\xA0"
                 "345\tFalke",
                 {"Falke"}},
        ListCase{"NameHoldingDigitsIsAName", "1\tSpieler12\t300", {"Spieler12"}},
        ListCase{"NotQuiteNumbersAreNames",
                 "1\t12a\n2\t1..2\n3\t.5\n4\t12,\n5\t#\n6\t12-3",
                 {"12a", "1..2", ".5", "12,", "#", "12-3"}},
        ListCase{"LineOfNumbersGivesNone", "1\t12.345\n42\nFalke", {"Falke"}},
        ListCase{"TabsOnlyGiveNone", "\t\t\n\t", {}},
        ListCase{"RepeatsStay", "Falke\nFalke\n", {"Falke", "Falke"}},
        ListCase{"OwnRowsCopiedBack", "Falke\tW\xC3\xB6lfe\tchef\nHorst\t\t\n", {"Falke", "Horst"}},
        ListCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Semicolons do not make a list, so the text JoinedNames builds from plain names is not taken for
// one again.
TEST(NameListTest, AListHoldsALineBreakOrATab) {
    EXPECT_TRUE(IsNameList("a\nb"));
    EXPECT_TRUE(IsNameList("a\rb"));
    EXPECT_TRUE(IsNameList("1\tFalke"));
    EXPECT_FALSE(IsNameList("Falke Horst;Aquila"));
    EXPECT_FALSE(IsNameList(""));
}

} // namespace
} // namespace morvane
