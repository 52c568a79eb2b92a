// The mail group table by keyboard: F2 and "Bearbeiten..." edit the current
// row, Delete deletes, Ctrl+C copies the selected rows, the context menu
// sorts, and Alt with a letter presses a button.
#include "mail_group_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "widgets/line_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace morvane {
namespace {

using namespace test;

using MailGroupKeyboardTest = MailGroupTestWith<kExampleFile>;

// The rows "anna|Wolf|chef", " bo |Bär|", "|Fuchs|neu": the second one
// edited, whichever way the editor was asked for.
enum class Ask { F2, Button };

// WithParamInterface adds the parameter alone. TestWithParam would bring a second gtest Test base
// along, and the mail group fixture already is one, as the TEST_F tests on it show.
class EditCurrentRowTest : public MailGroupKeyboardTest, public ::testing::WithParamInterface<Ask> {};

TEST_P(EditCurrentRowTest, EditsTheCurrentRowInTheEditor) {
    // The steps are laid down before RunDialog, which hands control back once the dialog has
    // closed, so the last step has to press a button that closes it. A step ends where the editor
    // opens, and the next one finds it open.
    Script script({
        [] {
            // The current row, not the selection: Down moves it from row 0.
            ClickRow(0);
            PressOnTable(Qt::Key_Down);
            switch (GetParam()) {
            case Ask::F2:
                PressOnTable(Qt::Key_F2);
                break;
            case Ask::Button:
                Press("editEntryButton");
                break;
            }
        },
        [] {
            ASSERT_TRUE(IsEditorOpen());
            EXPECT_EQ(EditorField("nicknameField")->text(), " bo ");
            // With the old text selected, typing replaces it instead of adding to it. The "\n" at
            // the end stands in for a press on the editor's OK button.
            EditorField("nicknameField")->selectAll();
            TypeInto(EditorField("nicknameField"), "ben\n");
        },
        [] {
            EXPECT_EQ(ShownRows(), (Rows{"anna|Wolf|chef", "ben|B\xE4r|", "|Fuchs|neu"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // An entry is three CRLF lines in CP-1252, blank where the cell is empty. So the two blank
    // lines after "Bär" are its empty note and the empty nickname of the "Fuchs" row.
    EXPECT_EQ(ReadBytes(kMailGroupFile), "anna\r\nWolf\r\nchef\r\nben\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n");
}

std::string NameOf(Ask ask) {
    switch (ask) {
    case Ask::F2:
        return "F2";
    case Ask::Button:
        return "Button";
    }
    // Reached just for a value outside the enumerators. gtest puts the returned text into the
    // test's name and does not take an empty one, so a new Ask needs its own case above.
    return "";
}

INSTANTIATE_TEST_SUITE_P(Ways, EditCurrentRowTest, ::testing::Values(Ask::F2, Ask::Button),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(MailGroupKeyboardTest, WithoutRowsThereIsNothingToEdit) {
    // Has to come before RunDialog, so that the dialog opens without rows instead of with the
    // example's three.
    WriteBytes(kMailGroupFile, "");
    Script script({
        [] {
            EXPECT_FALSE(DialogButton("editEntryButton")->isEnabled());
            // F2 goes to the table and not through the disabled button, so it is tried separately.
            PressOnTable(Qt::Key_F2);
        },
        [] {
            EXPECT_FALSE(IsEditorOpen());
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MailGroupKeyboardTest, DeleteDeletesTheSelectedRowsAsLoeschenDoes) {
    Script script({
        [] {
            ClickRow(0);
            ClickRow(2, Qt::ControlModifier);
            PressOnTable(Qt::Key_Delete);
        },
        [] {
            EXPECT_EQ(ShownRows(), Rows{" bo |B\xE4r|"});
            EXPECT_TRUE(SelectedRows().empty());
            // Nothing selected: nothing more goes.
            PressOnTable(Qt::Key_Delete);
            EXPECT_EQ(ShownRows(), Rows{" bo |B\xE4r|"});
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // The row left over is shown as " bo " but written as "bo": the blanks around a nickname go
    // when it is saved, not before.
    EXPECT_EQ(ReadBytes(kMailGroupFile), "bo\r\nB\xE4r\r\n\r\n");
}

TEST_F(MailGroupKeyboardTest, CtrlCCopiesTheSelectedRowsAsTabSeparatedLinesInTheOrderShown) {
    // The added entry becomes row 3, with a tab inside its nickname and its note. Copied, those
    // tabs turn into blanks, as a tab kept inside a cell would split it into two columns for
    // whoever pastes the line.
    WriteBytes(kMailGroupFile, std::string(kExampleFile) + "tab\there\r\nW\xF6lfe\r\nmit\ttab\r\n");
    // Text left on the clipboard from before could otherwise pass for a copy.
    QGuiApplication::clipboard()->clear();
    Script script({
        [] {
            // Clicked in the order 3, 0, 1 but expected as 0, 1, 3. Row 2 is not selected and must
            // not appear in the copy.
            ClickRow(3);
            ClickRow(0, Qt::ControlModifier);
            ClickRow(1, Qt::ControlModifier);
            PressOnTable(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(),
                      Unicode("anna\tWolf\tchef\n bo \tBär\t\ntab here\tWölfe\tmit tab\n"));
            // The selection stays as it was.
            EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 3}));
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// The menu key (or Shift+F10) opens the table's menu; its letters choose.
TEST_F(MailGroupKeyboardTest, TheContextMenuSortsByAColumnAndAgainTheOtherWayRound) {
    // The tribes rise as Adler, Bär, Wolf, giving "bo", "Änne", "carl". By nickname it would be
    // "Änne", "bo", "carl", so the order shown tells which column was sorted by.
    WriteBytes(kMailGroupFile, "carl\r\nWolf\r\n\r\n\xC4nne\r\nB\xE4r\r\n\r\nbo\r\nAdler\r\n\r\n");
    const auto sortByTribe = [] {
        QTreeView* table = Table();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, table->viewport()->rect().center(),
                                  table->viewport()->mapToGlobal(table->viewport()->rect().center()));
        // Queued before the event is sent, because the menu runs its own event loop inside
        // sendEvent and nothing after that call runs until the menu has closed. The inner RunLater
        // follows the same pattern: the first letter opens the submenu, which is then the active
        // popup and takes the second letter.
        RunLater([] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, Qt::Key_N); // "Sortieren &nach"
            RunLater([] {
                QWidget* columns = QApplication::activePopupWidget();
                ASSERT_NE(columns, nullptr);
                QTest::keyClick(columns, Qt::Key_S); // "&Stamm"
            });
        });
        QApplication::sendEvent(table, &menuKey);
    };
    Script script({
        [&sortByTribe] {
            Table()->setFocus();
            sortByTribe();
        },
        [&sortByTribe] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(ShownNicknames(), (std::vector<std::string>{"bo", "\xC4nne", "carl"}));
            sortByTribe();
        },
        [] {
            EXPECT_EQ(ShownNicknames(), (std::vector<std::string>{"carl", "\xC4nne", "bo"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // Descending by tribe is Wolf, Bär, Adler, which is the order the file began with, so the
    // bytes are the same again.
    EXPECT_EQ(ReadBytes(kMailGroupFile), "carl\r\nWolf\r\n\r\n\xC4nne\r\nB\xE4r\r\n\r\nbo\r\nAdler\r\n\r\n");
}

TEST_F(MailGroupKeyboardTest, TheContextMenuHoldsTheTablesActionsWithTheirKeys) {
    Script script({
        [] {
            QTreeView* table = Table();
            std::vector<QString> items;
            // Each item is written as "text|key", and one without a key, such as the sorting
            // submenu, ends in "|". PortableText gives the same key names on every platform and in
            // every language, where native text may differ.
            for (QAction* action : table->actions())
                if (!action->isSeparator())
                    items.push_back(action->text() + QLatin1Char('|') +
                                    action->shortcut().toString(QKeySequence::PortableText));
            EXPECT_EQ(items,
                      (std::vector<QString>{Unicode("&Bearbeiten...|F2"), Unicode("&Löschen|Del"),
                                            Unicode("&Kopieren|Ctrl+C"), Unicode("Sortieren &nach|")}));
            EXPECT_EQ(table->contextMenuPolicy(), Qt::ActionsContextMenu);
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// Alt with the underlined letter presses its button from anywhere in the
// dialog; Qt lets the button show it is pressed before it acts.
void PressAlt(Qt::Key key, const std::function<bool()>& done) {
    // As the desktop does when the editor has closed, which the headless
    // platform leaves to the program.
    OpenDialog()->activateWindow();
    // A shortcut works just in the active window. A failed ASSERT leaves PressAlt alone, not the
    // step that called it, so the caller goes on with its next line.
    ASSERT_TRUE(QTest::qWaitForWindowActive(OpenDialog()));
    Table()->setFocus();
    QTest::keyClick(Table(), key, Qt::AltModifier);
    // Keeps handling events until done() holds or two seconds have passed. So done has to ask for
    // the effect of the button, such as a row gone, and not for the key press itself.
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
}

TEST_F(MailGroupKeyboardTest, AltWithALetterPressesItsButton) {
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] {
            bool edited = false;
            // Set up before the key is pressed, as the editor is dealt with while PressAlt waits.
            // The flag turns true just for the editor of row 0: an editor for a new entry has an
            // empty nickname, which is what the second round looks for.
            WhenShown<EntryEditorDialog>([&edited](EntryEditorDialog*) {
                edited = IsEditorOpen() && EditorField("nicknameField")->text() == "anna";
                PressInEditor("cancelButton");
            });
            ClickRow(0);
            PressAlt(Qt::Key_B, [&edited] { return edited; });
            bool added = false;
            WhenShown<EntryEditorDialog>([&added](EntryEditorDialog*) {
                added = IsEditorOpen() && EditorField("nicknameField")->text().isEmpty();
                PressInEditor("cancelButton");
            });
            PressAlt(Qt::Key_N, [&added] { return added; });
            ClickRow(2);
            // Takes out the "Fuchs" row, leaving "anna" and " bo ", so that row 1 below is " bo ".
            PressAlt(Qt::Key_L, [] { return ShownRows().size() == 2; });
            ClickRow(1);
            PressAlt(Qt::Key_D, [] { return !IsDialogOpen(); });
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    // The nickname is handed back with its blanks, while the file below has it without them.
    EXPECT_EQ(result.nicknames, std::vector<std::string>{" bo "});
    // "Absender nutzen" saved what "Löschen" did.
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(ReadBytes(kMailGroupFile), "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n");
}

} // namespace
} // namespace morvane
