// The entry editor runs inside the mail group dialog, whose table it edits.
#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"

namespace morvane {
namespace {

using test::ClickControl;
using test::kExampleFile;
using test::kExampleRows;
using test::Rows;
using test::Script;
using test::TableRows;

constexpr const char* kFile = "mailgroup.cfg";

class EntryEditorTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        test::WriteBytes(kFile, kExampleFile);
    }
};

TEST_F(EntryEditorTest, EditsARowInAWindowTitledForAdding) {
    Script script({
        [] { test::DoubleClickRow(kGroupTable, 1); },
        [] {
            test::ExpectDialogLayout(kEntryEditorDialog, "Hinzufügen...", {300, 150},
                                     {
                                         {kNicknameLabel, {10, 5, 100, 15}, "Nickname:", false},
                                         {kNicknameField, {10, 20, 100, 20}, "Nickname:", true},
                                         {kTribeLabel, {10, 45, 100, 15}, "Stamm:", false},
                                         {kTribeField, {10, 60, 150, 20}, "Stamm:", true},
                                         {kNoteLabel, {10, 85, 100, 15}, "Vermerk:", false},
                                         {kNoteField, {10, 100, 280, 20}, "Vermerk:", true},
                                         {kEntryOkButton, {10, 125, 80, 20}, "OK.", true},
                                         {kEntryCancelButton, {100, 125, 80, 20}, "Abbruch", true},
                                     });
            // The row's cells as held, untrimmed.
            EXPECT_EQ(GetText(kNicknameField), " bo ");
            EXPECT_EQ(GetText(kTribeField), "B\xE4r");
            EXPECT_EQ(GetText(kNoteField), "");
            ClickControl(kEntryCancelButton);
        },
        [] {
            EXPECT_FALSE(IsWindowOpen(kEntryEditorDialog));
            EXPECT_TRUE(IsWindowActive(kMailGroupDialog));
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(EntryEditorTest, AddsRowsAtTheEndAsTypedWithoutMovingTheSelection) {
    Script script({
        [] {
            test::ClickRow(kGroupTable, 0);
            ClickControl(kNewEntryButton);
        },
        [] {
            EXPECT_EQ(GetText(kNicknameField), "");
            EXPECT_EQ(GetText(kTribeField), "");
            EXPECT_EQ(GetText(kNoteField), "");
            test::TypeInto(kNicknameField, " do;ra ");
            test::TypeInto(kTribeField, "Wolf ");
            test::TypeInto(kNoteField, QString::fromUtf8("für später"));
            ClickControl(kEntryOkButton);
        },
        // All three fields empty still make a row.
        [] { ClickControl(kNewEntryButton); },
        [] { ClickControl(kEntryOkButton); },
        [] {
            EXPECT_EQ(TableRows(kGroupTable), (Rows{"anna|Wolf|chef", " bo |B\xE4r|", "|Fuchs|neu",
                                                    " do;ra |Wolf |f\xFCr sp\xE4ter", "||"}));
            EXPECT_EQ(SelectedTableRow(kGroupTable), 0);
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    // Spaces at the ends go only when the mail group dialog saves.
    EXPECT_EQ(test::ReadBytes(kFile), "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n"
                                      "do;ra\r\nWolf\r\nf\xFCr sp\xE4ter\r\n\r\n\r\n\r\n");
}

TEST_F(EntryEditorTest, DoubleClickWithoutSelectionAddsARow) {
    Script script({
        [] { test::DoubleClickBelowRows(kGroupTable); },
        [] {
            ASSERT_TRUE(IsWindowOpen(kEntryEditorDialog));
            EXPECT_EQ(GetText(kNicknameField), "");
            test::TypeInto(kNicknameField, "eve");
            ClickControl(kEntryOkButton);
        },
        [] {
            EXPECT_EQ(TableRows(kGroupTable).size(), 4u);
            EXPECT_EQ(TableRows(kGroupTable).back(), "eve||");
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
}

enum class EditorEnd { Ok, OkUnchanged, Cancel, CloseRequest };

struct EditCase {
    const char* name;
    EditorEnd end;
    const char* rowAfter;
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class EditRowTest : public EntryEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditRowTest, KeepsOrDropsTheEdit) {
    const EditCase& c = GetParam();
    Script script({
        [] { test::DoubleClickRow(kGroupTable, 1); },
        [&c] {
            if (c.end != EditorEnd::OkUnchanged) {
                test::ClearByKeys(kNicknameField);
                test::TypeInto(kNicknameField, "ben");
                test::ClearByKeys(kTribeField);
                test::TypeInto(kNoteField, " neu");
            }
            switch (c.end) {
            case EditorEnd::Ok:
            case EditorEnd::OkUnchanged:
                ClickControl(kEntryOkButton);
                break;
            case EditorEnd::Cancel:
                ClickControl(kEntryCancelButton);
                break;
            case EditorEnd::CloseRequest:
                test::RequestClose(kEntryEditorDialog);
                break;
            }
        },
        [&c] {
            EXPECT_FALSE(IsWindowOpen(kEntryEditorDialog));
            EXPECT_EQ(TableRows(kGroupTable), (Rows{"anna|Wolf|chef", c.rowAfter, "|Fuchs|neu"}));
            EXPECT_EQ(SelectedTableRow(kGroupTable), 1);
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
}

INSTANTIATE_TEST_SUITE_P(Ends, EditRowTest,
                         ::testing::Values(EditCase{"Ok", EditorEnd::Ok, "ben|| neu"},
                                           EditCase{"OkWithoutChange", EditorEnd::OkUnchanged,
                                                    " bo |B\xE4r|"},
                                           EditCase{"Cancel", EditorEnd::Cancel, " bo |B\xE4r|"},
                                           EditCase{"CloseRequest", EditorEnd::CloseRequest, " bo |B\xE4r|"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryEditorTest, MailGroupDialogDoesNothingWhileTheEditorIsOpen) {
    Script script({
        [] {
            test::ClickRow(kGroupTable, 0);
            ClickControl(kNewEntryButton);
        },
        [] {
            ClickControl(kDeleteEntryButton);
            ClickControl(kMailGroupOkButton);
            ClickControl(kUseSenderButton);
            ClickControl(kNewEntryButton);
            test::DoubleClickRow(kGroupTable, 2);
            test::RequestClose(kMailGroupDialog);
        },
        [] {
            EXPECT_TRUE(IsWindowOpen(kEntryEditorDialog));
            ClickControl(kEntryCancelButton);
        },
        [] {
            // None of it was kept for later either.
            EXPECT_TRUE(IsWindowOpen(kMailGroupDialog));
            EXPECT_FALSE(IsWindowOpen(kEntryEditorDialog));
            EXPECT_EQ(TableRows(kGroupTable), kExampleRows);
            EXPECT_EQ(GetText(kRecipientField), "");
            ClickControl(kMailGroupCancelButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(test::ReadBytes(kFile), kExampleFile);
    EXPECT_EQ(GetText(kRecipientField), "");
}

} // namespace
} // namespace morvane
