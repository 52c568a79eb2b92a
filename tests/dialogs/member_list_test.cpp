// What "Mitglieder einfügen" makes of a member list, and how much of a paste
// its list field takes, apart from any window: tables of cases.
#include "dialogs/member_list.h"
#include "dialogs/member_list_field.h"
#include "storage/mail_group_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

QString Unicode(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The example book: "Falke" held with spaces at its ends, as a hand-edited
// file may have it.
const std::vector<MailGroupEntry> kBook = {{" Falke ", "W\xF6lfe", "chef"}, {"Aquila", "W\xF6lfe", ""}};

// The texts are UTF-8 and go through Unicode() before they are compared.
struct Seen {
    std::string name;
    MemberState state;
    std::string reason; // a part of it, for a refusal
};

// The same name appears in two encodings: "Björn" in UTF-8 where it is seen, "Bj\xF6rn" in cp1252
// where it is added, as the file holds it.
struct ReadCase {
    const char* name;
    const char* list;
    std::vector<Seen> seen;
    std::vector<std::string> added; // cp1252
    const char* summary;
};

// Lets GoogleTest print a failing case by its name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadMembersTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadMembersTest, SaysWhatBecomesOfEachName) {
    const ReadCase& c = GetParam();
    const MemberReading reading = ReadMembers(Unicode(c.list), BookRoom(kBook), "W\xF6lfe");
    // Checked first and fatally, since the loop indexes both lists.
    ASSERT_EQ(reading.members.size(), c.seen.size());
    for (std::size_t i = 0; i < c.seen.size(); ++i) {
        EXPECT_EQ(reading.members[i].name, Unicode(c.seen[i].name.c_str())) << i;
        EXPECT_EQ(reading.members[i].state, c.seen[i].state) << i;
        EXPECT_TRUE(reading.members[i].reason.contains(Unicode(c.seen[i].reason.c_str())))
            << i << ": " << reading.members[i].reason.toStdString();
        // An empty expected reason is contained in any text, so this line is what demands that
        // only refused names carry one.
        EXPECT_EQ(reading.members[i].reason.isEmpty(), c.seen[i].state != MemberState::Refused) << i;
    }
    EXPECT_EQ(reading.added, c.added);
    EXPECT_EQ(MemberSummary(reading), Unicode(c.summary));
}

// Short names, so that a row of the table below stays readable.
constexpr MemberState New = MemberState::New;
constexpr MemberState InBook = MemberState::InBook;
constexpr MemberState Repeated = MemberState::Repeated;
constexpr MemberState Refused = MemberState::Refused;

// The first appearance of a name decides between new and in the book; each later one is only
// repeated. So "Horst, Falke, Horst, Falke" gives one new, one in the book and two repeated. The
// euro sign passes because cp1252 has it at \x80, while "Ł" and "☾" have no place there. U+0085
// counts as a line break, but U+0081 as a control character. Some literals are split because a hex
// escape would swallow a following letter such as "f".
INSTANTIATE_TEST_SUITE_P(
    Lists, ReadMembersTest,
    ::testing::Values(
        ReadCase{"Empty", "", {}, {}, "Die Liste enthält keine Namen."},
        ReadCase{"OneNew", "Horst", {{"Horst", New, ""}}, {"Horst"}, "1 neuer Name"},
        ReadCase{"NewAndInTheBookTrimmed",
                 "Horst\nFalke\n  Björn  \nAquila",
                 {{"Horst", New, ""}, {"Falke", InBook, ""}, {"Björn", New, ""}, {"Aquila", InBook, ""}},
                 {"Horst", "Bj\xF6rn"},
                 "2 neue Namen, 2 schon im Adressbuch"},
        ReadCase{
            "TwiceInTheListAddedOnce",
            "Horst\nFalke\nHorst\nFalke",
            {{"Horst", New, ""}, {"Falke", InBook, ""}, {"Horst", Repeated, ""}, {"Falke", Repeated, ""}},
            {"Horst"},
            "1 neuer Name, 1 schon im Adressbuch, 2 doppelt in der Liste"},
        ReadCase{"CaseMakesAnotherName", "falke", {{"falke", New, ""}}, {"falke"}, "1 neuer Name"},
        ReadCase{"TablePage",
                 "Rang\tName\tPunkte\n1\tFalke\t12.345\n2\tHorst\t9.876\n",
                 {{"Falke", InBook, ""}, {"Horst", New, ""}},
                 {"Horst"},
                 "1 neuer Name, 1 schon im Adressbuch"},
        ReadCase{"CharacterOutsideCp1252",
                 "Łukasz\nLuna ☾\nJörg €",
                 {{"Łukasz", Refused, "„Ł“ kann nicht gespeichert werden"},
                  {"Luna ☾", Refused, "„☾“"},
                  {"Jörg €", New, ""}},
                 {"J\xF6rg \x80"},
                 "1 neuer Name, 2 nicht aufgenommen"},
        ReadCase{"CharacterBeyondTheBasicPlane",
                 "Axt \xF0\x9F\xAA\x93",
                 {{"Axt \xF0\x9F\xAA\x93", Refused, "„\xF0\x9F\xAA\x93“"}},
                 {},
                 "Keine neuen Namen, 1 nicht aufgenommen"},
        ReadCase{"LineBreaksThatBreakNoLineHere",
                 "a\vb\nc\fd\ne\xE2\x80\xA8"
                 "f\ng\xC2\x85h",
                 {{"a\vb", Refused, "Zeilenumbruch"},
                  {"c\fd", Refused, "Zeilenumbruch"},
                  {"e\xE2\x80\xA8"
                   "f",
                   Refused, "Zeilenumbruch"},
                  {"g\xC2\x85h", Refused, "Zeilenumbruch"}},
                 {},
                 "Keine neuen Namen, 4 nicht aufgenommen"},
        ReadCase{"ControlCharacters",
                 "a\x01z\nb\x7F"
                 "z\nc\xC2\x81z",
                 {{"a\x01z", Refused, "Steuerzeichen"},
                  {"b\x7F"
                   "z",
                   Refused, "Steuerzeichen"},
                  {"c\xC2\x81z", Refused, "Steuerzeichen"}},
                 {},
                 "Keine neuen Namen, 3 nicht aufgenommen"},
        ReadCase{"BinaryJunkBecomesReplacementCharacters",
                 "\xEF\xBF\xBD\xEF\xBF\xBD"
                 "PNG",
                 {{"\xEF\xBF\xBD\xEF\xBF\xBD"
                   "PNG",
                   Refused, "kann nicht gespeichert werden"}},
                 {},
                 "Keine neuen Namen, 1 nicht aufgenommen"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain suite beside the table: the cases with parameters run as "Lists/ReadMembersTest", so the
// shared name does not clash.
TEST(ReadMembersTest, ANameLongerThanAPlayersIsRefused) {
    // The two sides of the limit: a name of exactly the longest length is taken, one character
    // more is refused.
    const std::string longest(kLongestMemberName, 'x');
    const std::string longer(kLongestMemberName + 1, 'x');
    const MemberReading reading =
        ReadMembers(QString::fromStdString(longest + "\n" + longer), BookRoom({}), "");
    ASSERT_EQ(reading.members.size(), 2u);
    EXPECT_EQ(reading.members[0].state, MemberState::New);
    EXPECT_EQ(reading.members[1].state, MemberState::Refused);
    EXPECT_TRUE(reading.members[1].reason.contains(QStringLiteral("länger als 255 Zeichen")));
}

// The file takes 100,000 rows and 16 MiB: names beyond that are refused,
// so that "OK." never meets a book it cannot save.
TEST(ReadMembersTest, NamesBeyondTheRoomOfTheFileAreRefused) {
    // Two rows short of the limit. The rows are all alike, since only their number matters here.
    std::vector<MailGroupEntry> book(kMaxMailGroupEntries - 2, MailGroupEntry{"x", "", ""});
    const MemberReading full = ReadMembers(QStringLiteral("a\nb\nc\nd"), BookRoom(book), "");
    // Room is given out in list order: "a" and "b" take the last two places, "c" and "d" find
    // none. Names accepted earlier in the same list count against the limit too.
    EXPECT_EQ(full.added, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(full.members.size(), 4u);
    EXPECT_EQ(full.members[2].state, MemberState::Refused);
    EXPECT_TRUE(full.members[2].reason.contains(QStringLiteral("100.000 Einträge")))
        << full.members[2].reason.toStdString();
    EXPECT_EQ(full.refused, 2);

    // A book near 16 MiB: a row of the name, the tribe and three line breaks
    // takes the rest, byte for byte.
    const std::size_t noteBytes = kMaxMailGroupFileBytes - 6 - (1 + 5 + 6);
    std::vector<MailGroupEntry> heavy = {{"x", "", std::string(noteBytes, 'n')}};
    const BookRoom room(heavy);
    EXPECT_EQ(room.bytes(), kMaxMailGroupFileBytes - 11);
    // The spaces around the tribe must not count: with them the row would need 13 bytes, and "a"
    // would be refused as well.
    const MemberReading fits = ReadMembers(QStringLiteral("a\nbb"), room, " Wolf ");
    EXPECT_EQ(fits.added, std::vector<std::string>{"a"});
    EXPECT_TRUE(fits.members[1].reason.contains(QStringLiteral("16 MiB")))
        << fits.members[1].reason.toStdString();
    // The writer of the file has to agree with the room reckoned above. Here "bb" stands in place
    // of "a" instead of behind it, so the second image is too large by a single byte.
    EXPECT_TRUE(MailGroupFileImage({heavy[0], {"a", "Wolf", ""}}).check.ok);
    EXPECT_FALSE(MailGroupFileImage({heavy[0], {"bb", "Wolf", ""}}).check.ok);
}

TEST(MemberListModelTest, ShowsEachNameWithWhatBecomesOfItAndCutsAnOverlongOne) {
    MemberListModel model(nullptr);
    const QString overlong(300, QLatin1Char('x'));
    // One member for each state, so each wording is covered.
    model.setMembers({{QStringLiteral("Horst"), MemberState::New, {}},
                      {QStringLiteral("Falke"), MemberState::InBook, {}},
                      {QStringLiteral("Horst"), MemberState::Repeated, {}},
                      {overlong, MemberState::Refused, QStringLiteral("länger als 255 Zeichen")}});
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(0).data().toString(), "Horst");
    EXPECT_EQ(model.index(1).data().toString(), Unicode("Falke – schon im Adressbuch"));
    EXPECT_EQ(model.index(2).data().toString(), Unicode("Horst – doppelt in der Liste"));
    // Only the name is cut, to 60 characters and an ellipsis; the reason behind it stays whole.
    EXPECT_EQ(model.index(3).data().toString(),
              QString(60, QLatin1Char('x')) + Unicode("… – nicht aufgenommen: länger als 255 Zeichen"));
    // The tooltip repeats the shown text, so it does not give the full overlong name either.
    EXPECT_EQ(model.index(3).data(Qt::ToolTipRole), model.index(3).data());
}

TEST(MemberSummaryTest, CountsInGermanWithThousands) {
    MemberReading reading;
    // The names stay empty, as the summary needs only numbers: the new names are counted by the
    // size of "added", the others by their counters. Kinds without any names are left out of the
    // sentence.
    reading.members.resize(12'345);
    reading.added.resize(12'000);
    reading.inBook = 345;
    EXPECT_EQ(MemberSummary(reading), Unicode("12.000 neue Namen, 345 schon im Adressbuch"));
}

// --- How much of a paste the list field takes --------------------------------------

struct CutCase {
    // The room for lines is a number of further line breaks, not of lines, because the first
    // pasted line continues the one it is pasted into. With 2 left, three lines of "a\nb\nc\nd"
    // are taken; with 0 left, still the first. The three flags tell which limit left something
    // out.
    const char* name;
    QString pasted;
    int linesLeft;
    int charactersLeft;
    QString taken;
    bool lines, lineEnds, characters;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class CutPastedListTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutPastedListTest, TakesWhatThereIsRoomFor) {
    const CutCase& c = GetParam();
    const ListCut cut = CutPastedList(c.pasted, c.linesLeft, c.charactersLeft);
    EXPECT_EQ(cut.text, c.taken);
    EXPECT_EQ(cut.lines, c.lines);
    EXPECT_EQ(cut.lineEnds, c.lineEnds);
    EXPECT_EQ(cut.characters, c.characters);
    // A notice appears exactly when something was cut.
    EXPECT_EQ(CutNotice(cut).isEmpty(), !c.lines && !c.lineEnds && !c.characters);
}

// The longest line that passes whole; any character added to it is cut off.
const QString kLongLine = QString(kMaxListLineCharacters, QLatin1Char('a'));

// All three kinds of line break come out as "\n". A break at the very end that finds no room is
// dropped without a flag, since no text is lost with it: "a\nb\n" with one break left gives
// "a\nb". Filling the room exactly sets no flag either: "abcd" with 4 characters left passes,
// "abcdef" is cut.
INSTANTIATE_TEST_SUITE_P(
    Pastes, CutPastedListTest,
    ::testing::Values(
        CutCase{"AllFits", "a\r\nb\rc\nd", 5, 100, "a\nb\nc\nd", false, false, false},
        CutCase{"LinesBeyondTheRoom", "a\nb\nc\nd", 2, 100, "a\nb\nc", true, false, false},
        CutCase{"ABreakAtTheEndLeavesNothingOut", "a\nb\n", 1, 100, "a\nb", false, false, false},
        CutCase{"CrLfAtTheEndLeavesNothingOut", "a\r\nb\r\n", 1, 100, "a\nb", false, false, false},
        CutCase{"NoRoomForALineBreak", "a\nb", 0, 100, "a", true, false, false},
        CutCase{"LongLinesCut", kLongLine + "bbb\nc", 5, 5000, kLongLine + "\nc", false, true, false},
        CutCase{"CharactersBeyondTheRoom", "abcdef", 5, 4, "abcd", false, false, true},
        CutCase{"ExactlyTheRoom", "abcd", 5, 4, "abcd", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first line is cut from 3,000 characters to 1,000, and the one break allowed lets in "a" but
// not "b". The limit of 10,000 characters is not reached, so its sentence is missing. The notice
// names the limit of the whole list, 20,000 lines, not the room of 1 passed in here.
TEST(CutNoticeTest, SaysEachLimitThatCut) {
    const ListCut cut =
        CutPastedList(QString(3 * kMaxListLineCharacters, QLatin1Char('x')) + "\na\nb", 1, 10'000);
    EXPECT_EQ(CutNotice(cut), Unicode("Die Liste hat mehr als 20.000 Zeilen; nur so viele wurden übernommen. "
                                      "Zeilen über 1.000 Zeichen wurden gekürzt."));
}

} // namespace
} // namespace morvane
