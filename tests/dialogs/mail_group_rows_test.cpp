// Many rows at once in the mail group dialog: selecting several, handing them
// to the recipient field, deleting them, and sorting by a column title.
#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <sstream>

namespace morvane {
namespace {

using test::ClickControl;
using test::ClickRow;
using test::Rows;
using test::Script;
using test::TableRows;

constexpr const char* kFile = "mailgroup.cfg";

// Nicknames and tribes whose byte order differs from German order: capitals,
// an umlaut, and tribes equal but for case.
constexpr const char* kTribesFile = "carl\r\nWolf\r\n1\r\n"
                                    "\xC4nne\r\nB\xE4r\r\n2\r\n"
                                    "bo\r\nadler\r\n3\r\n"
                                    "anna\r\nwolf\r\n4\r\n"
                                    "Zoe\r\nAdler\r\n5\r\n";

class MailGroupRowsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        test::WriteBytes(kFile, kTribesFile);
    }
};

void PressOnTable(Qt::Key key, Qt::KeyboardModifiers keys) {
    QTest::keyClick(test::TableWidget(kGroupTable), key, keys);
}

// The nicknames in table order.
std::vector<std::string> Nicknames() {
    std::vector<std::string> names;
    for (int row = 0; row < TableRowCount(kGroupTable); ++row)
        names.push_back(TableCell(kGroupTable, row, kNicknameColumn));
    return names;
}

// The nicknames of a saved file, in file order.
std::vector<std::string> SavedNicknames() {
    std::istringstream in(test::ReadBytes(kFile));
    std::vector<std::string> names;
    std::string line;
    for (int index = 0; std::getline(in, line); ++index)
        if (index % 3 == 0)
            names.push_back(line.substr(0, line.size() - 1)); // without its CR
    return names;
}

// --- Handing several nicknames to the recipient field -----------------------------

struct ManySendersCase {
    const char* name;
    const char* recipients;
    void (*select)();
    const char* expected;
};

void PrintTo(const ManySendersCase& c, std::ostream* out) {
    *out << c.name;
}

class ManySendersTest : public MailGroupRowsTest, public ::testing::WithParamInterface<ManySendersCase> {};

TEST_P(ManySendersTest, InsertsEverySelectedNicknameInTableOrder) {
    const ManySendersCase& c = GetParam();
    SetText(kRecipientField, c.recipients);
    Script script({
        [&c] { c.select(); },
        [] { ClickControl(kUseSenderButton); },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(GetText(kRecipientField), c.expected);
    EXPECT_EQ(test::ReadBytes(kFile), kTribesFile);
}

INSTANTIATE_TEST_SUITE_P(Selections, ManySendersTest,
                         ::testing::Values(ManySendersCase{"CtrlClickInTableOrderNotClickOrder", "x",
                                                           [] {
                                                               ClickRow(kGroupTable, 3);
                                                               ClickRow(kGroupTable, 0, Qt::ControlModifier);
                                                           },
                                                           "x;carl;anna;"},
                                           ManySendersCase{"CtrlClickTakesARowBackOut", "",
                                                           [] {
                                                               ClickRow(kGroupTable, 1);
                                                               ClickRow(kGroupTable, 2, Qt::ControlModifier);
                                                               ClickRow(kGroupTable, 1, Qt::ControlModifier);
                                                           },
                                                           "bo;"},
                                           ManySendersCase{"ShiftClick", "x;",
                                                           [] {
                                                               ClickRow(kGroupTable, 1);
                                                               ClickRow(kGroupTable, 3, Qt::ShiftModifier);
                                                           },
                                                           "x;\xC4nne;bo;anna;"},
                                           ManySendersCase{"ShiftArrows", "x",
                                                           [] {
                                                               ClickRow(kGroupTable, 0);
                                                               PressOnTable(Qt::Key_Down, Qt::ShiftModifier);
                                                               PressOnTable(Qt::Key_Down, Qt::ShiftModifier);
                                                           },
                                                           "x;carl;\xC4nne;bo;"},
                                           ManySendersCase{"CtrlA", "",
                                                           [] {
                                                               ClickRow(kGroupTable, 2);
                                                               PressOnTable(Qt::Key_A, Qt::ControlModifier);
                                                           },
                                                           "carl;\xC4nne;bo;anna;Zoe;"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupRowsTest, NoSelectedRowLeavesTheFieldAndItsSelection) {
    SetText(kRecipientField, "bo;x");
    Script script({
        [] {
            test::LineEdit(kRecipientField)->selectAll();
            ClickControl(kUseSenderButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(GetText(kRecipientField), "bo;x");
    EXPECT_EQ(test::LineEdit(kRecipientField)->selectedText(), "bo;x");
}

// --- Deleting several rows --------------------------------------------------------

struct ManyDeletedCase {
    const char* name;
    void (*select)();
    std::vector<std::string> left;
};

void PrintTo(const ManyDeletedCase& c, std::ostream* out) {
    *out << c.name;
}

class ManyDeletedTest : public MailGroupRowsTest, public ::testing::WithParamInterface<ManyDeletedCase> {};

TEST_P(ManyDeletedTest, RemovesEverySelectedRowAndLeavesNoneSelected) {
    const ManyDeletedCase& c = GetParam();
    Script script({
        [&c] { c.select(); },
        [] { ClickControl(kDeleteEntryButton); },
        [&c] {
            EXPECT_EQ(Nicknames(), c.left);
            EXPECT_TRUE(SelectedTableRows(kGroupTable).empty());
            // Nothing is selected, so a second press removes nothing.
            ClickControl(kDeleteEntryButton);
        },
        [&c] {
            EXPECT_EQ(Nicknames(), c.left);
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SavedNicknames(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Selections, ManyDeletedTest,
                         ::testing::Values(ManyDeletedCase{"ApartByCtrlClick",
                                                           [] {
                                                               ClickRow(kGroupTable, 0);
                                                               ClickRow(kGroupTable, 2, Qt::ControlModifier);
                                                               ClickRow(kGroupTable, 4, Qt::ControlModifier);
                                                           },
                                                           {"\xC4nne", "anna"}},
                                           ManyDeletedCase{"RunByShiftClick",
                                                           [] {
                                                               ClickRow(kGroupTable, 1);
                                                               ClickRow(kGroupTable, 3, Qt::ShiftModifier);
                                                           },
                                                           {"carl", "Zoe"}},
                                           ManyDeletedCase{"AllByCtrlA",
                                                           [] {
                                                               ClickRow(kGroupTable, 0);
                                                               PressOnTable(Qt::Key_A, Qt::ControlModifier);
                                                           },
                                                           {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupRowsTest, DoubleClickEditsTheRowItHitsWhileOthersAreSelected) {
    Script script({
        [] {
            ClickRow(kGroupTable, 0);
            ClickRow(kGroupTable, 2, Qt::ControlModifier);
        },
        [] { test::DoubleClickRow(kGroupTable, 3); },
        [] {
            ASSERT_TRUE(IsWindowOpen(kEntryEditorDialog));
            EXPECT_EQ(GetText(kNicknameField), "anna");
            test::TypeInto(kNicknameField, "x");
            ClickControl(kEntryOkButton);
        },
        [] {
            EXPECT_EQ(Nicknames(), (std::vector<std::string>{"carl", "\xC4nne", "bo", "xanna", "Zoe"}));
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MailGroupRowsTest, ColumnTitlesDoNotSortWhileTheEditorHoldsARow) {
    Script script({
        [] { test::DoubleClickRow(kGroupTable, 0); },
        [] {
            ASSERT_TRUE(IsWindowOpen(kEntryEditorDialog));
            // Sorted, "carl" would move to row 3 and the editor would write
            // over "anna".
            test::ClickColumnTitle(kGroupTable, kNicknameColumn);
            test::TypeInto(kNicknameField, "x");
            ClickControl(kEntryOkButton);
        },
        [] {
            EXPECT_EQ(Nicknames(), (std::vector<std::string>{"xcarl", "\xC4nne", "bo", "anna", "Zoe"}));
            // Once the editor is gone, the title sorts again.
            test::ClickColumnTitle(kGroupTable, kNicknameColumn);
        },
        [] {
            EXPECT_EQ(Nicknames(), (std::vector<std::string>{"anna", "\xC4nne", "bo", "xcarl", "Zoe"}));
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
}

// --- Sorting by a column title ---------------------------------------------------------

struct SortCase {
    const char* name;
    std::vector<int> titleClicks; // columns, in click order
    std::vector<std::string> shown;
};

void PrintTo(const SortCase& c, std::ostream* out) {
    *out << c.name;
}

class SortTest : public MailGroupRowsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, SortsInGermanOrderAndOkSavesTheOrderShown) {
    const SortCase& c = GetParam();
    Script script({
        [] {
            EXPECT_EQ(Nicknames(), (std::vector<std::string>{"carl", "\xC4nne", "bo", "anna", "Zoe"}));
            ClickRow(kGroupTable, 0); // "carl"
        },
        [&c] {
            for (int column : c.titleClicks)
                test::ClickColumnTitle(kGroupTable, column);
        },
        [&c] {
            EXPECT_EQ(Nicknames(), c.shown);
            // The selection went with its row.
            ASSERT_EQ(SelectedTableRows(kGroupTable).size(), 1u);
            EXPECT_EQ(TableCell(kGroupTable, SelectedTableRow(kGroupTable), kNicknameColumn), "carl");
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SavedNicknames(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SortTest,
    ::testing::Values(
        // Byte order would give "Zoe", "anna", "bo", "carl", "Änne".
        SortCase{"Nickname", {kNicknameColumn}, {"anna", "\xC4nne", "bo", "carl", "Zoe"}},
        SortCase{
            "NicknameReversed", {kNicknameColumn, kNicknameColumn}, {"Zoe", "carl", "bo", "\xC4nne", "anna"}},
        // Tribes equal but for case keep their order, in both directions.
        SortCase{"Tribe", {kTribeColumn}, {"bo", "Zoe", "\xC4nne", "carl", "anna"}},
        SortCase{"TribeReversed", {kTribeColumn, kTribeColumn}, {"carl", "anna", "\xC4nne", "bo", "Zoe"}},
        SortCase{
            "NicknameThenTribe", {kNicknameColumn, kTribeColumn}, {"bo", "Zoe", "\xC4nne", "anna", "carl"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupRowsTest, SortedByTribeAWholeTribeIsOneClickAndOneShiftClickAway) {
    SetText(kRecipientField, "");
    Script script({
        [] { test::ClickColumnTitle(kGroupTable, kTribeColumn); },
        [] {
            ClickRow(kGroupTable, 3);
            ClickRow(kGroupTable, 4, Qt::ShiftModifier);
        },
        [] { ClickControl(kUseSenderButton); },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    // "Wolf" and "wolf", in the order shown.
    EXPECT_EQ(GetText(kRecipientField), "carl;anna;");
    // Leaving by "Absender nutzen" saves nothing, the order included.
    EXPECT_EQ(test::ReadBytes(kFile), kTribesFile);
}

} // namespace
} // namespace morvane
