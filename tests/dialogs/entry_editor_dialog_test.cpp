// The entry editor, opened from the mail group dialog, whose rows it edits.
#include "layout_checks.h"
#include "mail_group_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "widgets/line_field.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <array>

namespace morvane {
namespace {

using namespace test;

constexpr const char* kFile = "mailgroup.cfg";

class EntryEditorTest : public MailGroupTest {
  protected:
    // The base class sets up first, because the relative file name depends on the working
    // directory at the moment of writing. The file must be there before a test runs the dialog,
    // which reads its rows on opening.
    void SetUp() override {
        MailGroupTest::SetUp();
        WriteBytes(kFile, kExampleFile);
    }
};

// Asks the accessibility interface instead of QWidget::accessibleName(), since Qt also derives a
// name from the label whose buddy the widget is, with the '&' dropped: "&Stamm:" gives "Stamm:". A
// widget without an interface gives an empty string.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The script is filled before RunDialog(), which blocks until the mail group dialog has ended; the
// steps act from inside its loop. The first opens the editor on row 1, the second inspects and
// cancels it, and the third ends the outer dialog, without which RunDialog() would not return.
TEST_F(EntryEditorTest, EditsARowInAWindowTitledForAddingWithNamedFieldsInTabOrder) {
    Script script({
        [] { DoubleClickRow(1); },
        [] {
            EntryEditorDialog* editor = OpenEditor();
            EXPECT_EQ(editor->windowTitle(), Unicode("Hinzufügen..."));
            const std::array<const char*, 3> fields[] = {{"nicknameField", "nicknameLabel", "Nickname:"},
                                                         {"tribeField", "tribeLabel", "Stamm:"},
                                                         {"noteField", "noteLabel", "Vermerk:"}};
            for (const auto& [name, labelName, label] : fields) {
                EXPECT_EQ(AccessibleName(EditorField(name)), Unicode(label)) << name;
                auto* caption = Find<QLabel>(editor, QString::fromLatin1(labelName));
                ASSERT_NE(caption, nullptr);
                // Alt with the label's first letter goes to its field.
                EXPECT_EQ(caption->text(), QLatin1Char('&') + Unicode(label));
                EXPECT_EQ(caption->buddy(), FindNamed(editor, QString::fromLatin1(name)));
            }
            // The letters n, s, v, o and a must all differ, or one Alt key would have two targets.
            EXPECT_EQ(MnemonicFaults(editor), std::vector<std::string>());
            EXPECT_EQ(EditorButton("okButton")->text(), "&OK.");
            EXPECT_EQ(EditorButton("okButton")->accessibleName(), "OK.");
            EXPECT_EQ(EditorButton("cancelButton")->text(), "&Abbruch");
            EXPECT_EQ(EditorButton("cancelButton")->accessibleName(), "Abbruch");
            // The row's cells as held, untrimmed.
            EXPECT_EQ(EditorField("nicknameField")->text(), " bo ");
            EXPECT_EQ(EditorField("tribeField")->text(), Unicode("Bär"));
            EXPECT_EQ(EditorField("noteField")->text(), "");
            std::vector<QString> visited;
            for (int step = 0; step < 5; ++step) {
                // The name is taken before the key goes out, so the five rounds record the
                // starting field and the four controls after it; where the fifth Tab leads is not
                // looked at.
                visited.push_back(QApplication::focusWidget()->objectName());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(visited, (std::vector<QString>{"nicknameField", "tribeField", "noteField", "okButton",
                                                     "cancelButton"}));
            PressInEditor("cancelButton");
        },
        [] {
            EXPECT_FALSE(IsEditorOpen());
            Press("cancelButton");
        },
    });
    RunDialog();
    // False when a step was never reached, so checks inside the steps cannot be skipped unnoticed.
    EXPECT_TRUE(script.Done());
}

TEST_F(EntryEditorTest, AddsRowsAtTheEndAsTypedWithoutMovingTheSelection) {
    Script script({
        [] {
            // A row is selected first to show that the new entry takes neither its cells nor its
            // selection.
            ClickRow(0);
            Press("newEntryButton");
        },
        [] {
            EXPECT_EQ(EditorField("nicknameField")->text(), "");
            EXPECT_EQ(EditorField("tribeField")->text(), "");
            EXPECT_EQ(EditorField("noteField")->text(), "");
            TypeInto(EditorField("nicknameField"), " do;ra ");
            TypeInto(EditorField("tribeField"), "Wolf ");
            TypeInto(EditorField("noteField"), Unicode("für später"));
            PressInEditor("okButton");
        },
        // All three fields empty still make a row.
        [] { Press("newEntryButton"); },
        [] { PressInEditor("okButton"); },
        [] {
            // Cells are compared as Windows-1252 bytes, so "\xFC" stands for the ü typed above.
            // Three empty cells joined by two separators give "||".
            EXPECT_EQ(ShownRows(), (Rows{"anna|Wolf|chef", " bo |B\xE4r|", "|Fuchs|neu",
                                         " do;ra |Wolf |f\xFCr sp\xE4ter", "||"}));
            EXPECT_EQ(SelectedRows(), std::vector<int>{0});
            Press("okButton");
        },
    });
    // After this the file has six more lines: "do;ra", "Wolf" and the note, then three blank ones
    // for the empty row.
    RunDialog();
    EXPECT_TRUE(script.Done());
    // Spaces at the ends go only when the mail group dialog saves.
    EXPECT_EQ(ReadBytes(kFile),
              std::string(kExampleSaved) + "do;ra\r\nWolf\r\nf\xFCr sp\xE4ter\r\n\r\n\r\n\r\n");
}

TEST_F(EntryEditorTest, DoubleClickBelowTheRowsAddsARow) {
    // The added row counts as an unsaved change, so "Abbruch" asks whether to save; the watcher
    // answers with "Verwerfen" and lets the dialog end.
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] { DoubleClickBelowRows(); },
        [] {
            EXPECT_EQ(EditorField("nicknameField")->text(), "");
            TypeInto(EditorField("nicknameField"), "eve\n"); // Return confirms
        },
        [] {
            EXPECT_FALSE(IsEditorOpen());
            EXPECT_EQ(ShownRows().size(), 4u);
            EXPECT_EQ(ShownRows().back(), "eve||");
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// OkUnchanged presses the same button as Ok but leaves the fields alone, so that confirming
// without an edit can be told from a real one.
enum class EditorEnd { Ok, Return, OkUnchanged, Cancel, Escape, CloseBox };

struct EditCase {
    const char* name;
    EditorEnd end;
    const char* rowAfter;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EditRowTest : public EntryEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditRowTest, KeepsOrDropsTheEdit) {
    const EditCase& c = GetParam();
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] { DoubleClickRow(1); },
        [&c] {
            LineField* nickname = EditorField("nicknameField");
            if (c.end != EditorEnd::OkUnchanged) {
                // Selecting first makes the typed text replace " bo "; the tribe is emptied and "
                // neu" is appended to an empty note, which gives "ben|| neu".
                nickname->selectAll();
                TypeInto(nickname, "ben");
                EditorField("tribeField")->selectAll();
                QTest::keyClick(EditorField("tribeField"), Qt::Key_Delete);
                QTest::keyClick(EditorField("noteField"), Qt::Key_End);
                TypeInto(EditorField("noteField"), " neu");
            }
            switch (c.end) {
            case EditorEnd::Ok:
            case EditorEnd::OkUnchanged:
                PressInEditor("okButton");
                break;
            case EditorEnd::Return:
                QTest::keyClick(EditorField("tribeField"), Qt::Key_Return);
                break;
            case EditorEnd::Cancel:
                PressInEditor("cancelButton");
                break;
            case EditorEnd::Escape:
                QTest::keyClick(nickname, Qt::Key_Escape);
                break;
            case EditorEnd::CloseBox:
                RequestClose(OpenEditor());
                break;
            }
        },
        [&c] {
            EXPECT_FALSE(IsEditorOpen());
            EXPECT_EQ(ShownRows(), (Rows{"anna|Wolf|chef", c.rowAfter, "|Fuchs|neu"}));
            EXPECT_EQ(SelectedRows(), std::vector<int>{1});
            // Ok and Return end with a row other than " bo |Bär|", so those two expect unsaved
            // changes and the other four do not. The std::string makes this a comparison of text,
            // not of pointers.
            EXPECT_EQ(OpenDialog()->hasUnsavedChanges(), std::string(c.rowAfter) != " bo |B\xE4r|");
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(kFile), kExampleFile);
}

// The last argument turns the name field into the test's suffix, as in
// Ends/EditRowTest.KeepsOrDropsTheEdit/Ok; names must therefore be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Ends, EditRowTest,
                         ::testing::Values(EditCase{"Ok", EditorEnd::Ok, "ben|| neu"},
                                           EditCase{"Return", EditorEnd::Return, "ben|| neu"},
                                           EditCase{"OkWithoutChange", EditorEnd::OkUnchanged,
                                                    " bo |B\xE4r|"},
                                           EditCase{"Cancel", EditorEnd::Cancel, " bo |B\xE4r|"},
                                           EditCase{"Escape", EditorEnd::Escape, " bo |B\xE4r|"},
                                           EditCase{"CloseBox", EditorEnd::CloseBox, " bo |B\xE4r|"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record is three lines of the file, so a line break kept in a cell would shift the lines after
// it. The pastes cover "\n", "\r\n" and a lone "\r"; "\r\n" becomes one space, not two, and the
// break at the end of the note leaves nothing in the file.
TEST_F(EntryEditorTest, PastedLineBreaksLeaveOneRecordOfThreeLines) {
    Script script({
        [] { Press("newEntryButton"); },
        [] {
            PasteInto(EditorField("nicknameField"), "carl\nchen");
            PasteInto(EditorField("tribeField"), "Wolf\r\nRudel");
            PasteInto(EditorField("noteField"), "a\rb\r\n");
            EXPECT_EQ(EditorField("nicknameField")->text(), "carl chen");
            PressInEditor("okButton");
        },
        [] { Press("okButton"); },
    });
    RunDialog();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(kFile), std::string(kExampleSaved) + "carl chen\r\nWolf Rudel\r\na b\r\n");
}

TEST_F(EntryEditorTest, ANicknameCp1252CannotHoldIsRefusedWhenPastedAndStopsOk) {
    MessageBoxWatcher boxes;
    const QString foreign = Unicode("Łukasz;anna");
    Script script({
        [] { Press("newEntryButton"); },
        [&foreign] {
            LineField* nickname = EditorField("nicknameField");
            // Ł has no place in Windows-1252. The paste is refused as a whole: not even "anna"
            // gets in.
            PasteInto(nickname, foreign);
            EXPECT_EQ(nickname->text(), "");
            // Should it get in some other way, "OK." refuses it.
            nickname->setText(foreign);
            PressInEditor("okButton");
        },
        [&boxes] {
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler");
            EXPECT_TRUE(boxes.seen()[0].text.contains("\"Nickname\"")) << boxes.seen()[0].text.toStdString();
            EXPECT_TRUE(IsEditorOpen());
            PressInEditor("cancelButton");
        },
        [] {
            // The refused text went with the editor; the outer "OK." then still writes the rows,
            // trimmed, which is why the file ends as kExampleSaved.
            EXPECT_EQ(ShownRows(), kExampleRows);
            Press("okButton");
        },
    });
    RunDialog();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(kFile), kExampleSaved);
}

// Unlike the nickname, the tribe accepts such a character, and the file holds it as a decimal
// reference: Ł is U+0141, 321 in decimal, so "&#321;".
TEST_F(EntryEditorTest, TribeAndNoteKeepACharacterCp1252CannotHoldAsAReference) {
    Script script({
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), "eve");
            TypeInto(EditorField("tribeField"), Unicode("Ł"));
            PressInEditor("okButton");
        },
        [] { Press("okButton"); },
    });
    RunDialog();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(kFile), std::string(kExampleSaved) + "eve\r\n&#321;\r\n\r\n");
}

} // namespace
} // namespace morvane
