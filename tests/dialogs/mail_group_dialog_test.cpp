#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

namespace morvane {
namespace {

using test::ClickControl;
using test::kExampleFile;
using test::kExampleRows;
using test::Rows;
using test::Script;
using test::TableRows;

constexpr const char* kFile = "mailgroup.cfg";

class MailGroupDialogTest : public test::DialogTest {};

TEST_F(MailGroupDialogTest, ShowsItsControlsAndTheFileRows) {
    test::WriteBytes(kFile, kExampleFile);
    Script script({
        [] {
            test::ExpectDialogLayout(kMailGroupDialog, "Konfiguration der Mailgruppen", {500, 300},
                                     {
                                         {kGroupTable, {0, 0, 500, 240}, "Mailgruppen", true},
                                         {kNewEntryButton, {0, 240, 80, 20}, "Neuer Name", true},
                                         {kDeleteEntryButton, {80, 240, 80, 20}, "Löschen", true},
                                         {kMailGroupOkButton, {10, 275, 80, 20}, "OK.", true},
                                         {kMailGroupCancelButton, {100, 275, 80, 20}, "Abbruch", true},
                                         {kUseSenderButton, {200, 275, 120, 20}, "Absender nutzen", true},
                                         {kCircularButton, {330, 275, 120, 20}, "Rundschreiben", true},
                                     });
            QTreeView* table = test::TableWidget(kGroupTable);
            ASSERT_NE(table, nullptr);
            ASSERT_EQ(table->model()->columnCount(), 3);
            const char* titles[] = {"Nickname", "Stamm", "Vermerk"};
            const int widths[] = {100, 100, 295};
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
                EXPECT_EQ(table->header()->sectionSize(column), widths[column]);
            }
            EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
            EXPECT_EQ(TableRows(kGroupTable), kExampleRows);
            EXPECT_EQ(SelectedTableRow(kGroupTable), -1);
        },
        [] { ClickControl(kMailGroupCancelButton); },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
}

// --- Handing nicknames to the recipient field ------------------------------------

struct UseSenderCase {
    const char* name;
    const char* recipients;
    bool caretAtStart; // otherwise at the end
    int row;           // the selected row, -1 for none
    const char* expected;
};

void PrintTo(const UseSenderCase& c, std::ostream* out) {
    *out << c.name;
}

class UseSenderTest : public MailGroupDialogTest, public ::testing::WithParamInterface<UseSenderCase> {};

TEST_P(UseSenderTest, InsertsTheSelectedNicknameAtTheCaret) {
    const UseSenderCase& c = GetParam();
    test::WriteBytes(kFile, kExampleFile);
    SetText(kRecipientField, c.recipients);
    Script script({
        [&c] {
            if (c.caretAtStart)
                test::CaretToStart(kRecipientField);
            if (c.row >= 0)
                test::ClickRow(kGroupTable, c.row);
            ClickControl(kUseSenderButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(GetText(kRecipientField), c.expected);
    EXPECT_EQ(test::ReadBytes(kFile), kExampleFile);
}

INSTANTIATE_TEST_SUITE_P(
    Separator, UseSenderTest,
    ::testing::Values(UseSenderCase{"EmptyField", "", false, 0, "anna;"},
                      UseSenderCase{"FieldEndingInSeparator", "bo;", false, 0, "bo;anna;"},
                      UseSenderCase{"FieldWithoutSeparator", "bo", false, 0, "bo;anna;"},
                      UseSenderCase{"OneCharacterGetsSeparatorToo", "b", false, 0, "b;anna;"},
                      UseSenderCase{"SeparatorFollowsTheEndNotTheCaret", "bo", true, 0, ";anna;bo"},
                      UseSenderCase{"NicknameKeepsItsSpaces", "", false, 1, " bo ;"},
                      UseSenderCase{"EmptyNickname", "anna;", false, 2, "anna;;"},
                      UseSenderCase{"NoRowSelectedInsertsNothing", "bo", false, -1, "bo"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CircularCase {
    const char* name;
    bool withRows; // the example file, or none
    const char* recipients;
    bool selectAll; // the field's whole text selected
    const char* expected;
};

void PrintTo(const CircularCase& c, std::ostream* out) {
    *out << c.name;
}

class CircularTest : public MailGroupDialogTest, public ::testing::WithParamInterface<CircularCase> {};

TEST_P(CircularTest, InsertsEveryNicknameTrimmed) {
    const CircularCase& c = GetParam();
    if (c.withRows)
        test::WriteBytes(kFile, kExampleFile);
    SetText(kRecipientField, c.recipients);
    Script script({
        [&c] {
            if (c.selectAll)
                test::LineEdit(kRecipientField)->selectAll();
            // The selected row plays no part.
            if (c.withRows)
                test::ClickRow(kGroupTable, 1);
            ClickControl(kCircularButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(GetText(kRecipientField), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllRows, CircularTest,
    ::testing::Values(CircularCase{"ExampleTable", true, "", false, "anna;bo;;"},
                      CircularCase{"SeparatorInFront", true, "bo", false, "bo;anna;bo;;"},
                      CircularCase{"OneCharacterGetsSeparatorToo", true, "x", false, "x;anna;bo;;"},
                      CircularCase{"FieldEndingInSeparator", true, "x;", false, "x;anna;bo;;"},
                      CircularCase{"ReplacesTheSelection", true, "x;y;", true, "anna;bo;;"},
                      CircularCase{"EmptyTableRemovesTheSelection", false, "bo", true, ""},
                      CircularCase{"EmptyTableLeavesTheField", false, "bo", false, "bo"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Deleting and saving -----------------------------------------------------------

struct DeleteCase {
    const char* name;
    int row; // the selected row, -1 for none
    Rows after;
    const char* saved;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteTest : public MailGroupDialogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheSelectedRowAndOkSavesTheRestTrimmed) {
    const DeleteCase& c = GetParam();
    test::WriteBytes(kFile, kExampleFile);
    Script script({
        [&c] {
            if (c.row >= 0)
                test::ClickRow(kGroupTable, c.row);
            ClickControl(kDeleteEntryButton);
        },
        [] {
            // Qt would hand the selection on to a neighbour; a second press
            // must not remove a row the user never chose.
            EXPECT_EQ(SelectedTableRow(kGroupTable), -1);
            ClickControl(kDeleteEntryButton);
        },
        [&c] {
            EXPECT_TRUE(IsWindowOpen(kMailGroupDialog));
            EXPECT_EQ(TableRows(kGroupTable), c.after);
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(test::ReadBytes(kFile), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeleteTest,
    ::testing::Values(
        DeleteCase{"SelectedRow",
                   1,
                   {"anna|Wolf|chef", "|Fuchs|neu"},
                   "anna\r\nWolf\r\nchef\r\n\r\nFuchs\r\nneu\r\n"},
        DeleteCase{"FirstRow", 0, {" bo |B\xE4r|", "|Fuchs|neu"}, "bo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n"},
        DeleteCase{
            "LastRow", 2, {"anna|Wolf|chef", " bo |B\xE4r|"}, "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n"},
        DeleteCase{"NoSelectionChangesNothing", -1, kExampleRows,
                   "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupDialogTest, OkWithoutFileWritesAnEmptyOne) {
    Script script({
        [] {
            EXPECT_EQ(TableRowCount(kGroupTable), 0);
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(test::FileExists(kFile));
    EXPECT_EQ(test::ReadBytes(kFile), "");
}

// --- Leaving without "OK." ----------------------------------------------------------

class LeaveMailGroupsTest : public MailGroupDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeaveMailGroupsTest, DropsEveryChange) {
    const bool byCloseRequest = GetParam();
    test::WriteBytes(kFile, kExampleFile);
    Script script({
        [] {
            test::ClickRow(kGroupTable, 0);
            ClickControl(kDeleteEntryButton);
        },
        [] { test::DoubleClickRow(kGroupTable, 0); },
        [] {
            ASSERT_TRUE(IsWindowOpen(kEntryEditorDialog));
            test::TypeInto(kNicknameField, "x");
            ClickControl(kEntryOkButton);
        },
        [] { ClickControl(kNewEntryButton); },
        [] {
            test::TypeInto(kNicknameField, "neu");
            ClickControl(kEntryOkButton);
        },
        [byCloseRequest] {
            EXPECT_EQ(TableRows(kGroupTable), (Rows{"x bo |B\xE4r|", "|Fuchs|neu", "neu||"}));
            if (byCloseRequest)
                test::RequestClose(kMailGroupDialog);
            else
                ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(test::ReadBytes(kFile), kExampleFile);

    // The next opening shows the file's rows again.
    Script again({
        [] {
            EXPECT_EQ(TableRows(kGroupTable), kExampleRows);
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(again.Done());
}

INSTANTIATE_TEST_SUITE_P(Ends, LeaveMailGroupsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CloseRequest" : "Cancel"; });

// --- A save that fails ------------------------------------------------------------------

TEST_F(MailGroupDialogTest, FailedSaveIsReportedAndKeepsTheDialogWithItsRows) {
    // A folder in the file's place cannot be replaced, whoever runs the test;
    // it also reads as no file, so the table starts empty.
    std::filesystem::create_directory(kFile);
    test::MessageBoxWatcher boxes;
    Script script({
        [] { ClickControl(kNewEntryButton); },
        [] {
            test::TypeInto(kNicknameField, " dora ");
            test::TypeInto(kTribeField, "Wolf");
            ClickControl(kEntryOkButton);
        },
        [] { ClickControl(kMailGroupOkButton); },
        [&boxes] {
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler");
            EXPECT_TRUE(boxes.seen()[0].text.contains("mailgroup.cfg")) << boxes.seen()[0].text.toStdString();
            EXPECT_TRUE(IsWindowOpen(kMailGroupDialog));
            EXPECT_EQ(TableRows(kGroupTable), Rows{" dora |Wolf|"});
            // Once the way is clear, "OK." again saves the same rows.
            std::filesystem::remove(kFile);
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(test::ReadBytes(kFile), "dora\r\nWolf\r\n\r\n");
}

} // namespace
} // namespace morvane
