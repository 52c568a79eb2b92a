// Many rows at once in the mail group dialog: selecting several, handing them
// back, deleting them, and sorting by a column title.
#include "mail_group_test_support.h"

#include "dialogs/mail_group_model.h"
#include "widgets/line_field.h"

#include <QTest>

#include <sstream>

namespace morvane {
namespace {

using namespace test;

constexpr const char* kFile = "mailgroup.cfg";
constexpr int kNickname = MailGroupModel::NicknameColumn;
constexpr int kTribe = MailGroupModel::TribeColumn;

// Nicknames and tribes whose byte order differs from German order: capitals,
// an umlaut, and tribes equal but for case.
constexpr const char* kTribesFile = "carl\r\nWolf\r\n1\r\n"
                                    "\xC4nne\r\nB\xE4r\r\n2\r\n"
                                    "bo\r\nadler\r\n3\r\n"
                                    "anna\r\nwolf\r\n4\r\n"
                                    "Zoe\r\nAdler\r\n5\r\n";
using Names = std::vector<std::string>;
// The index of a name is its row number for ClickRow until the table is sorted: "carl" is 0 and
// "Zoe" is 4. This order differs from both columns' orders, upwards and downwards, so a sort by
// either one is visible.
const Names kFileOrder = {"carl", "\xC4nne", "bo", "anna", "Zoe"};

class MailGroupRowsTest : public MailGroupTest {
  protected:
    // The file is written after the base class has set up and before the test body runs, so a test
    // can still replace it with its own rows before it opens the dialog.
    void SetUp() override {
        MailGroupTest::SetUp();
        WriteBytes(kFile, kTribesFile);
    }
};

// The nicknames of the saved file, in file order.
Names SavedNicknames() {
    std::istringstream in(ReadBytes(kFile));
    Names names;
    std::string line;
    for (int index = 0; std::getline(in, line); ++index)
        if (index % 3 == 0)
            names.push_back(line.substr(0, line.size() - 1)); // without its CR
    return names;
}

// --- Handing several nicknames back ---------------------------------------------------

struct ManySendersCase {
    const char* name;
    // A plain function pointer, so the lambdas in the cases below cannot capture anything. It is
    // called from a script step, when the dialog is there to be clicked.
    void (*select)();
    Names nicknames;
};

// gtest finds this by the argument's type, so it has to stay in the same namespace as the struct.
// Without it, a failing test would print the parameter as raw bytes.
void PrintTo(const ManySendersCase& c, std::ostream* out) {
    *out << c.name;
}

class ManySendersTest : public MailGroupRowsTest, public ::testing::WithParamInterface<ManySendersCase> {};

TEST_P(ManySendersTest, HandsBackEverySelectedNicknameInTableOrder) {
    const ManySendersCase& c = GetParam();
    Script script({
        [&c] { c.select(); },
        [] { Press("useSenderButton"); },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_EQ(result.nicknames, c.nicknames);
    // Selecting rows and handing them back is no change to the address book, so the file keeps its
    // bytes.
    EXPECT_EQ(ReadBytes(kFile), kTribesFile);
}

INSTANTIATE_TEST_SUITE_P(Selections, ManySendersTest,
                         ::testing::Values(ManySendersCase{"CtrlClickInTableOrderNotClickOrder",
                                                           [] {
                                                               // In click order this would be "anna", "carl". The
                                                               // result goes by row, so row 0 comes first.
                                                               ClickRow(3);
                                                               ClickRow(0, Qt::ControlModifier);
                                                           },
                                                           {"carl", "anna"}},
                                           ManySendersCase{"CtrlClickTakesARowBackOut",
                                                           [] {
                                                               ClickRow(1);
                                                               ClickRow(2, Qt::ControlModifier);
                                                               // The second Ctrl+click on row 1 takes it out of the
                                                               // selection but leaves it the current row. Just "bo"
                                                               // may come back, so the selection decides and not
                                                               // the current row.
                                                               ClickRow(1, Qt::ControlModifier);
                                                           },
                                                           {"bo"}},
                                           ManySendersCase{"ShiftClick",
                                                           [] {
                                                               ClickRow(1);
                                                               // Shift extends the selection from the row clicked
                                                               // before, so rows 1 to 3 are taken, including row 2,
                                                               // which was not clicked itself.
                                                               ClickRow(3, Qt::ShiftModifier);
                                                           },
                                                           {"\xC4nne", "bo", "anna"}},
                                           ManySendersCase{"ShiftArrows",
                                                           [] {
                                                               ClickRow(0);
                                                               // Each Shift+Down adds one row below: from row 0 to
                                                               // rows 0 and 1, then to rows 0 to 2.
                                                               PressOnTable(Qt::Key_Down, Qt::ShiftModifier);
                                                               PressOnTable(Qt::Key_Down, Qt::ShiftModifier);
                                                           },
                                                           {"carl", "\xC4nne", "bo"}},
                                           ManySendersCase{"CtrlA",
                                                           [] {
                                                               ClickRow(2);
                                                               PressOnTable(Qt::Key_A, Qt::ControlModifier);
                                                           },
                                                           kFileOrder}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Deleting several rows ----------------------------------------------------------------

struct ManyDeletedCase {
    const char* name;
    void (*select)();
    // The nicknames that remain, in the order the table shows them, which is also the order OK
    // saves them in.
    Names left;
};

void PrintTo(const ManyDeletedCase& c, std::ostream* out) {
    *out << c.name;
}

class ManyDeletedTest : public MailGroupRowsTest, public ::testing::WithParamInterface<ManyDeletedCase> {};

TEST_P(ManyDeletedTest, RemovesEverySelectedRowAndLeavesNoneSelected) {
    const ManyDeletedCase& c = GetParam();
    Script script({
        [&c] { c.select(); },
        [] { Press("deleteEntryButton"); },
        [&c] {
            EXPECT_EQ(ShownNicknames(), c.left);
            EXPECT_TRUE(SelectedRows().empty());
            // Pressed again with nothing selected. A deletion that fell back on the current row
            // would lose one more row here, and the next step would see it.
            Press("deleteEntryButton");
        },
        [&c] {
            EXPECT_EQ(ShownNicknames(), c.left);
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SavedNicknames(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Selections, ManyDeletedTest,
                         ::testing::Values(ManyDeletedCase{"ApartByCtrlClick",
                                                           [] {
                                                               // Rows 0, 2 and 4 have no neighbours among them.
                                                               // Removed from the top by these numbers, the second
                                                               // removal would already hit "anna", as the rows
                                                               // below move up by one each time.
                                                               ClickRow(0);
                                                               ClickRow(2, Qt::ControlModifier);
                                                               ClickRow(4, Qt::ControlModifier);
                                                           },
                                                           {"\xC4nne", "anna"}},
                                           ManyDeletedCase{"RunByShiftClick",
                                                           [] {
                                                               ClickRow(1);
                                                               ClickRow(3, Qt::ShiftModifier);
                                                           },
                                                           {"carl", "Zoe"}},
                                           ManyDeletedCase{"AllByCtrlA",
                                                           [] {
                                                               ClickRow(0);
                                                               // Leaves no row at all, so the second press on the
                                                               // delete button in the test meets an empty table,
                                                               // and the saved file has no nicknames.
                                                               PressOnTable(Qt::Key_A, Qt::ControlModifier);
                                                           },
                                                           {}},
                                           ManyDeletedCase{"ApartAfterSorting",
                                                           [] {
                                                               // anna, Änne, bo, carl, Zoe
                                                               ClickColumnTitle(kNickname);
                                                               // Row numbers count as the table now shows them: 0
                                                               // is "anna" and 3 is "carl".
                                                               ClickRow(0);
                                                               ClickRow(3, Qt::ControlModifier);
                                                           },
                                                           {"\xC4nne", "bo", "Zoe"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupRowsTest, DoubleClickEditsTheRowItHitsWhileOthersAreSelected) {
    Script script({
        [] {
            ClickRow(0);
            ClickRow(2, Qt::ControlModifier);
        },
        [] { DoubleClickRow(3); },
        [] {
            EXPECT_EQ(EditorField("nicknameField")->text(), "anna");
            // End drops a selection in the field and puts the cursor last, so the "x" is added to
            // the name and does not replace it.
            QTest::keyClick(EditorField("nicknameField"), Qt::Key_End);
            TypeInto(EditorField("nicknameField"), "x");
            // The editor and the dialog behind it both have an "okButton", hence a helper of its
            // own for the editor's. The dialog's is pressed in the next step.
            PressInEditor("okButton");
        },
        [] {
            EXPECT_EQ(ShownNicknames(), (Names{"carl", "\xC4nne", "bo", "annax", "Zoe"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SavedNicknames(), (Names{"carl", "\xC4nne", "bo", "annax", "Zoe"}));
}

TEST_F(MailGroupRowsTest, AnEditLandsOnItsRowWhenTheTableIsSortedMeanwhile) {
    Script script({
        [] { DoubleClickRow(0); },
        [] {
            ASSERT_TRUE(IsEditorOpen());
            // Sorted, "carl" moves to row 3 and "anna" to row 0.
            ClickColumnTitle(kNickname);
            QTest::keyClick(EditorField("nicknameField"), Qt::Key_End);
            TypeInto(EditorField("nicknameField"), "x");
            PressInEditor("okButton");
        },
        [] {
            // Had the editor kept the row number it was opened with, "carlx" would now stand in
            // row 0 in place of "anna", and "carl" would still be in row 3.
            EXPECT_EQ(ShownNicknames(), (Names{"anna", "\xC4nne", "bo", "carlx", "Zoe"}));
            Press("cancelButton");
        },
    });
    // Cancelling here gives up an edit and a new order, so the watcher has to be in place before
    // RunDialog starts the steps.
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// --- Sorting by a column title -------------------------------------------------------------

struct SortCase {
    const char* name;
    // The first click on a title sorts upwards and another on the same title turns the order
    // round. A click on a different title starts upwards again, as NicknameReversedThenTribe
    // expects.
    std::vector<int> titleClicks; // columns, in click order
    Names shown;
};

void PrintTo(const SortCase& c, std::ostream* out) {
    *out << c.name;
}

class SortTest : public MailGroupRowsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, SortsInGermanOrderKeepsTheSelectionAndOkSavesTheOrderShown) {
    const SortCase& c = GetParam();
    Script script({
        [] {
            // Opening the dialog sorts nothing: the rows stand as in the file until a title is
            // clicked.
            EXPECT_EQ(ShownNicknames(), kFileOrder);
            // Two neighbouring rows that the sorts move apart. By tribe, "Änne" lands in row 2 and
            // "carl" in row 4, so a selection that stayed with the row numbers would hold "bo" and
            // "Zoe" instead.
            ClickRow(0);                      // "carl"
            ClickRow(1, Qt::ControlModifier); // "Änne"
        },
        [&c] {
            for (int column : c.titleClicks)
                ClickColumnTitle(column);
        },
        [&c] {
            EXPECT_EQ(ShownNicknames(), c.shown);
            // The selection went with its rows, and is handed back in the new
            // order after "Absender nutzen".
            Names selected;
            // SelectedRows counts in the order shown, so the names collected here can be compared
            // with the case's order directly.
            for (int row : SelectedRows())
                selected.push_back(ShownNicknames()[static_cast<std::size_t>(row)]);
            Names expected;
            // Picks the two selected names out of the case's order, so each case brings its own
            // expectation: "Änne", "carl" for Nickname, but "carl", "Änne" for NicknameReversed.
            for (const std::string& name : c.shown)
                if (name == "carl" || name == "\xC4nne")
                    expected.push_back(name);
            EXPECT_EQ(selected, expected);
            Press("useSenderButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    // Worked out again for the dialog's result, as the list in the step above is local to that
    // step.
    Names expected;
    for (const std::string& name : c.shown)
        if (name == "carl" || name == "\xC4nne")
            expected.push_back(name);
    EXPECT_EQ(result.nicknames, expected);
    // A new order is a change, which "Absender nutzen" saves.
    EXPECT_TRUE(result.saved);
    // The whole table is saved in its new order, not just the two names handed back.
    EXPECT_EQ(SavedNicknames(), c.shown);
}

// By tribe, "adler" and "Adler" give "bo", "Zoe", then "Bär" gives "Änne", then "Wolf" and "wolf"
// give "anna", "carl". Reversed, the three groups change places but the names inside them still
// rise; turning the whole list round would give "carl", "anna", "Änne", "Zoe", "bo". In the last
// case "Zoe" stood above "bo" before the tribe click and still ends below it.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortTest,
    ::testing::Values(
        // Byte order would give "Zoe", "anna", "bo", "carl", "Änne".
        SortCase{"Nickname", {kNickname}, {"anna", "\xC4nne", "bo", "carl", "Zoe"}},
        SortCase{"NicknameReversed", {kNickname, kNickname}, {"Zoe", "carl", "bo", "\xC4nne", "anna"}},
        // Tribes equal but for case are one tribe, whose names go in German
        // order, also when the tribes go the other way round.
        SortCase{"Tribe", {kTribe}, {"bo", "Zoe", "\xC4nne", "anna", "carl"}},
        SortCase{"TribeReversed", {kTribe, kTribe}, {"anna", "carl", "\xC4nne", "bo", "Zoe"}},
        // Whatever order the rows were shown in before.
        SortCase{"NicknameReversedThenTribe",
                 {kNickname, kNickname, kTribe},
                 {"bo", "Zoe", "\xC4nne", "anna", "carl"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupRowsTest, SortedByTribeAWholeTribeIsOneClickAndOneShiftClickAway) {
    Script script({
        [] { ClickColumnTitle(kTribe); },
        [] {
            // Sorted by tribe, rows 0 to 2 are "bo", "Zoe" and "Änne", so the Wolf tribe is the
            // run of rows 3 and 4.
            ClickRow(3);
            ClickRow(4, Qt::ShiftModifier);
        },
        [] { Press("useSenderButton"); },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    // "Wolf" and "wolf", their names in German order.
    EXPECT_EQ(result.nicknames, (Names{"anna", "carl"}));
}

TEST_F(MailGroupRowsTest, RowsAddedAfterSortingGoToTheEndUntilSortedAgain) {
    Script script({
        [] { ClickColumnTitle(kNickname); },
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), "berta");
            PressInEditor("okButton");
        },
        [] {
            // Sorted in, "berta" would stand in row 2, between "Änne" and "bo". It stays in row 5
            // because sorting happens on a click and not whenever a row is added.
            EXPECT_EQ(ShownNicknames(), (Names{"anna", "\xC4nne", "bo", "carl", "Zoe", "berta"}));
            // An edit does not move its row either.
            DoubleClickRow(0);
        },
        [] {
            QTest::keyClick(EditorField("nicknameField"), Qt::Key_End);
            TypeInto(EditorField("nicknameField"), "z");
            PressInEditor("okButton");
        },
        [] {
            EXPECT_EQ(ShownNicknames(), (Names{"annaz", "\xC4nne", "bo", "carl", "Zoe", "berta"}));
            // The table still counts as sorted upwards by nickname, although rows were added and
            // edited since, so this click turns the order round instead of sorting upwards once
            // more.
            ClickColumnTitle(kNickname); // now the other way round
        },
        [] {
            // Now "berta" has its place, between "bo" and "Änne". This is also the order that OK
            // writes to the file.
            EXPECT_EQ(ShownNicknames(), (Names{"Zoe", "carl", "bo", "berta", "\xC4nne", "annaz"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SavedNicknames(), (Names{"Zoe", "carl", "bo", "berta", "\xC4nne", "annaz"}));
}

TEST_F(MailGroupRowsTest, SortingIntoTheSameOrderIsNoChange) {
    // The two names already stand in rising order, so the click on the title moves no row.
    WriteBytes(kFile, "anna\r\n\r\n\r\nbo\r\n\r\n\r\n");
    // Given no button text, as no box is expected; it has to exist before the dialog runs to
    // notice one.
    MessageBoxWatcher boxes;
    Script script({
        [] { ClickColumnTitle(kNickname); },
        [] { Press("cancelButton"); },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // SortTest expects a new order to count as a change. Here the order is the same after the
    // click, so cancelling must go through without a message box.
    EXPECT_TRUE(boxes.seen().empty());
}

} // namespace
} // namespace morvane
