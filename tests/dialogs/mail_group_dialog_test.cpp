// The mail group dialog: what it shows, how it ends, what it hands back and
// when it saves.
#include "layout_checks.h"
#include "mail_group_test_support.h"

#include "dialogs/dialog_geometry.h"
#include "dialogs/mail_group_model.h"
#include "widgets/line_field.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace morvane {
namespace {

using namespace test;

constexpr const char* kFile = "mailgroup.cfg";

// Writes no file of its own, unlike the entry editor's fixture: a test decides whether the dialog
// finds the example rows, others, a folder in the file's place or nothing.
class MailGroupDialogTest : public MailGroupTest {};

TEST_F(MailGroupDialogTest, ShowsItsControlsAndTheFileRows) {
    WriteBytes(kFile, kExampleFile);
    // Steps are set up before RunDialog() because that call blocks until the dialog closes; the
    // last step has to close it. Checks of the result and the file come after the call.
    Script script({
        [] {
            MailGroupDialog* dialog = OpenDialog();
            EXPECT_EQ(dialog->windowTitle(), Unicode("Konfiguration der Mailgruppen"));
            QTreeView* table = Table();
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->accessibleName(), Unicode("Mailgruppen"));
            EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
            EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
            const char* titles[] = {"Nickname", "Stamm", "Vermerk"};
            ASSERT_EQ(table->model()->columnCount(), 3);
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
            // Pairs a button's objectName with its text, '&' included. The marked letters n, b, l,
            // e, o, a, d and r are all different, which MnemonicFaults() checks below together
            // with those of the labels.
            const std::pair<const char*, const char*> buttons[] = {
                {"newEntryButton", "&Neuer Name"},
                {"editEntryButton", "&Bearbeiten..."},
                {"deleteEntryButton", "&Löschen"},
                {"insertMembersButton", "Mitglieder &einfügen..."},
                {"okButton", "&OK."},
                {"cancelButton", "&Abbruch"},
                {"useSenderButton", "Absen&der nutzen"},
                {"circularButton", "&Rundschreiben"}};
            for (const auto& [name, text] : buttons) {
                QAbstractButton* button = DialogButton(name);
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(button->text(), Unicode(text));
                // Screen readers and tests know it by the text as it reads.
                EXPECT_EQ(button->accessibleName(), Unicode(text).remove(QLatin1Char('&')));
            }
            EXPECT_EQ(MnemonicFaults(dialog), std::vector<std::string>());
            EXPECT_EQ(ShownRows(), kExampleRows);
            // No row may be selected on opening, or "Löschen" and "Absender nutzen" would act on a
            // row the user has not picked.
            EXPECT_TRUE(SelectedRows().empty());
            EXPECT_EQ(QApplication::focusWidget(), table);
            Press("cancelButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    // Closing by "Abbruch" writes nothing, so the bytes are still the untrimmed ones; a save would
    // have turned " bo " into "bo".
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.nicknames.empty());
    EXPECT_EQ(ReadBytes(kFile), kExampleFile);
}

TEST_F(MailGroupDialogTest, TabGoesFromTheTableThroughTheButtonsInTheirOrder) {
    WriteBytes(kFile, kExampleFile);
    std::vector<QString> visited;
    Script script({
        [&visited] {
            // Ten presses give ten names, and the line after the loop adds the eleventh: the ring
            // has ten stops, so that last name must be the table again.
            for (int step = 0; step < 10; ++step) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                visited.push_back(focus->objectName());
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            visited.push_back(QApplication::focusWidget()->objectName());
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // The tribe choice above the table comes round last.
    const std::vector<QString> expected = {"groupTable",        "newEntryButton",      "editEntryButton",
                                           "deleteEntryButton", "insertMembersButton", "okButton",
                                           "cancelButton",      "useSenderButton",     "circularButton",
                                           "tribeChoice",       "groupTable"};
    EXPECT_EQ(visited, expected);
}

// --- Return and Escape -------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* focus; // objectName of the control the key goes to
    Qt::Key key;
    // Picks the expected file as well as the expected result: kExampleSaved with the rows trimmed,
    // or kExampleFile untouched.
    bool saved;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyTest : public MailGroupDialogTest, public ::testing::WithParamInterface<KeyCase> {};

// Return stands for "OK." even with the focus on another button, so on "Löschen" it must not press
// that button. The selected row makes the difference visible: were it deleted, "anna" would be
// missing from the saved file.
TEST_P(KeyTest, ReturnConfirmsAndEscapeCancels) {
    const KeyCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    Script script({
        [&c] {
            ClickRow(0);
            auto* target = FindNamed(OpenDialog(), QString::fromLatin1(c.focus));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, c.key);
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_EQ(result.saved, c.saved);
    EXPECT_TRUE(result.nicknames.empty());
    // Nothing was deleted on the way; "OK." saves the rows trimmed.
    EXPECT_EQ(ReadBytes(kFile), c.saved ? kExampleSaved : kExampleFile);
}

// Qt tells the main Return key from Key_Enter on the keypad, so both are tried.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{"ReturnOnTheTable", "groupTable", Qt::Key_Return, true},
                                           KeyCase{"EnterOnTheTable", "groupTable", Qt::Key_Enter, true},
                                           KeyCase{"ReturnOnDelete", "deleteEntryButton", Qt::Key_Return,
                                                   true},
                                           KeyCase{"ReturnOnNewName", "newEntryButton", Qt::Key_Return, true},
                                           KeyCase{"EscapeOnTheTable", "groupTable", Qt::Key_Escape, false},
                                           KeyCase{"EscapeOnOk", "okButton", Qt::Key_Escape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Nicknames handed back -------------------------------------------------------------

struct UseSenderCase {
    const char* name;
    int row; // the selected row, -1 for none
    std::vector<std::string> nicknames;
};

void PrintTo(const UseSenderCase& c, std::ostream* out) {
    *out << c.name;
}

class UseSenderTest : public MailGroupDialogTest, public ::testing::WithParamInterface<UseSenderCase> {};

// The nickname comes back with its spaces, " bo " and not "bo", although saving would trim it. An
// empty nickname and no selection differ: the first gives a list with one empty string, the second
// an empty list.
TEST_P(UseSenderTest, HandsBackTheSelectedNicknameAsItStands) {
    const UseSenderCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    Script script({
        [&c] {
            if (c.row >= 0)
                ClickRow(c.row);
            Press("useSenderButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_EQ(result.nicknames, c.nicknames);
    // Without changes there is nothing to save: the file stays as it was.
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(ReadBytes(kFile), kExampleFile);
}

INSTANTIATE_TEST_SUITE_P(Rows, UseSenderTest,
                         ::testing::Values(UseSenderCase{"FirstRow", 0, {"anna"}},
                                           UseSenderCase{"NicknameKeepsItsSpaces", 1, {" bo "}},
                                           UseSenderCase{"EmptyNickname", 2, {""}},
                                           UseSenderCase{"NoRowSelected", -1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CircularCase {
    const char* name;
    const char* file; // null: none
    std::vector<std::string> nicknames;
};

void PrintTo(const CircularCase& c, std::ostream* out) {
    *out << c.name;
}

class CircularTest : public MailGroupDialogTest, public ::testing::WithParamInterface<CircularCase> {};

// In contrast to the single nickname above, these are trimmed, so " bo " comes back as "bo"; the
// empty nickname keeps its place in the list.
TEST_P(CircularTest, HandsBackEveryNicknameTrimmed) {
    const CircularCase& c = GetParam();
    // Without a file the table has no rows, so there is nothing to click and the result is an
    // empty list.
    if (c.file)
        WriteBytes(kFile, c.file);
    Script script({
        [&c] {
            // The selected row plays no part.
            if (c.file)
                ClickRow(1);
            Press("circularButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_EQ(result.nicknames, c.nicknames);
    // This button writes the file only when rows have changed; with a new row, as in
    // FailedSaveTest, the same press does report a save.
    EXPECT_FALSE(result.saved);
}

INSTANTIATE_TEST_SUITE_P(AllRows, CircularTest,
                         ::testing::Values(CircularCase{"ExampleTable", kExampleFile, {"anna", "bo", ""}},
                                           CircularCase{"NoFile", nullptr, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Deleting and saving ----------------------------------------------------------------

struct DeleteCase {
    const char* name;
    int row; // the selected row, -1 for none
    // The rows as shown, still untrimmed, while saved holds the file with the cells trimmed.
    Rows after;
    const char* saved;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteTest : public MailGroupDialogTest, public ::testing::WithParamInterface<DeleteCase> {};

// Three steps: delete, delete again with nothing selected, then compare and save. The rows are
// compared only after the second press, so they must show exactly one deletion, or none when no
// row was picked.
TEST_P(DeleteTest, RemovesTheSelectedRowAndOkSavesTheRestTrimmed) {
    const DeleteCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    Script script({
        [&c] {
            if (c.row >= 0)
                ClickRow(c.row);
            Press("deleteEntryButton");
        },
        [] {
            // Qt would hand the selection on to a neighbour; a second press
            // must not remove a row the user never chose.
            EXPECT_TRUE(SelectedRows().empty());
            Press("deleteEntryButton");
        },
        [&c] {
            EXPECT_EQ(ShownRows(), c.after);
            Press("okButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    // "OK." writes whether or not a row went, so this holds for the case without a selection too,
    // where the file still changes because the spaces are trimmed.
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(ReadBytes(kFile), c.saved);
}

// Deleting row 1 leaves "anna", "Wolf", "chef" and then a blank line, "Fuchs", "neu": the blank is
// the empty nickname of the last row, which has to stay or its record would lose a line.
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
        DeleteCase{"NoSelectionChangesNothing", -1, kExampleRows, kExampleSaved}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file reads as no rows, and "OK." still saves them, which creates a file of zero bytes.
// Its existence is checked by itself, since a file without rows has no content to show that it was
// written.
TEST_F(MailGroupDialogTest, OkWithoutFileWritesAnEmptyOne) {
    Script script({
        [] {
            EXPECT_TRUE(ShownRows().empty());
            Press("okButton");
        },
    });
    EXPECT_TRUE(RunDialog().saved);
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(FileExists(kFile));
    EXPECT_EQ(ReadBytes(kFile), "");
}

// --- Leaving without changes ---------------------------------------------------------------

enum class Leave { CancelButton, Escape, CloseBox };

// These strings become the suffixes of the test names below, so they have to differ and hold no
// spaces or punctuation.
const char* NameOf(Leave leave) {
    switch (leave) {
    case Leave::CancelButton:
        return "Cancel";
    case Leave::Escape:
        return "Escape";
    case Leave::CloseBox:
        return "CloseBox";
    }
    return "";
}

void LeaveBy(Leave leave) {
    switch (leave) {
    case Leave::CancelButton:
        Press("cancelButton");
        break;
    case Leave::Escape:
        QTest::keyClick(Table(), Qt::Key_Escape);
        break;
    case Leave::CloseBox:
        RequestClose(OpenDialog());
        break;
    }
}

class LeaveUnchangedTest : public MailGroupDialogTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveUnchangedTest, EndsAtOnceWithoutAsking) {
    WriteBytes(kFile, kExampleFile);
    MessageBoxWatcher boxes;
    // The first two steps open the editor on " bo " and confirm it unaltered, so the row keeps its
    // cells and the dialog must not count that as a change. The third step must then be enough to
    // end it.
    Script script({
        [] {
            // Selecting and an edit that changes nothing are no changes.
            DoubleClickRow(1);
        },
        [] { PressInEditor("okButton"); },
        [] { LeaveBy(GetParam()); },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(ReadBytes(kFile), kExampleFile);
}

INSTANTIATE_TEST_SUITE_P(Ends, LeaveUnchangedTest,
                         ::testing::Values(Leave::CancelButton, Leave::Escape, Leave::CloseBox),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// --- Leaving with changes: "Änderungen speichern?" ----------------------------------------------

struct AskCase {
    const char* name;
    Leave leave;
    const char* answer;
    bool staysOpen;
    const char* file; // after the answer
};

void PrintTo(const AskCase& c, std::ostream* out) {
    *out << c.name;
}

class AskToSaveTest : public MailGroupDialogTest, public ::testing::WithParamInterface<AskCase> {};

// The third step runs only while the dialog is still open. After "Speichern" or "Verwerfen" it has
// closed, the step is dropped and the checks after RunDialog() stand alone; after "Abbrechen" the
// step checks the rows and leaves with "Verwerfen".
TEST_P(AskToSaveTest, EachAnswerDoesWhatItSays) {
    const AskCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    // Held by pointer so that the third step can swap it for one with another answer; a second
    // "Abbrechen" would only keep the dialog open again.
    auto boxes = std::make_unique<MessageBoxWatcher>(Unicode(c.answer));
    Script script({
        [] {
            ClickRow(0);
            Press("deleteEntryButton");
        },
        [&c] { LeaveBy(c.leave); },
        [&c, &boxes] {
            ASSERT_EQ(boxes->seen().size(), 1u);
            EXPECT_EQ(boxes->seen()[0].text, Unicode("Änderungen speichern?"));
            EXPECT_EQ(boxes->seen()[0].buttons.size(), 3u);
            EXPECT_EQ(ReadBytes(kFile), c.file);
            EXPECT_EQ(IsDialogOpen(), c.staysOpen);
            // Still open with the rows as they were, and still asking.
            EXPECT_EQ(ShownRows(), (Rows{" bo |B\xE4r|", "|Fuchs|neu"}));
            boxes = std::make_unique<MessageBoxWatcher>(Unicode("Verwerfen"));
            Press("cancelButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_FALSE(IsDialogOpen());
    // Done() means that the third step ran, which it does just when the dialog stayed open.
    EXPECT_EQ(script.Done(), c.staysOpen);
    // One question in either course: the first watcher's, or, after the swap, the second
    // watcher's, whose count starts anew.
    EXPECT_EQ(boxes->seen().size(), 1u);
    // Holds for "Abbrechen" too, since the second question is answered with "Verwerfen".
    EXPECT_EQ(result.saved, std::string(c.answer) == "Speichern");
    EXPECT_EQ(ReadBytes(kFile), c.file);
    EXPECT_TRUE(result.nicknames.empty());
}

// The rows left when "anna" is deleted, trimmed: "bo", "Bär", a blank note, then a blank nickname,
// "Fuchs", "neu", which makes two records of three lines.
constexpr const char* kSavedWithoutAnna = "bo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n";

// Three ways to leave times three answers, nine cases; the file differs from the start only after
// "Speichern".
INSTANTIATE_TEST_SUITE_P(
    Answers, AskToSaveTest,
    ::testing::Values(AskCase{"CancelSave", Leave::CancelButton, "Speichern", false, kSavedWithoutAnna},
                      AskCase{"CancelDiscard", Leave::CancelButton, "Verwerfen", false, kExampleFile},
                      AskCase{"CancelStay", Leave::CancelButton, "Abbrechen", true, kExampleFile},
                      AskCase{"EscapeSave", Leave::Escape, "Speichern", false, kSavedWithoutAnna},
                      AskCase{"EscapeDiscard", Leave::Escape, "Verwerfen", false, kExampleFile},
                      AskCase{"EscapeStay", Leave::Escape, "Abbrechen", true, kExampleFile},
                      AskCase{"CloseBoxSave", Leave::CloseBox, "Speichern", false, kSavedWithoutAnna},
                      AskCase{"CloseBoxDiscard", Leave::CloseBox, "Verwerfen", false, kExampleFile},
                      AskCase{"CloseBoxStay", Leave::CloseBox, "Abbrechen", true, kExampleFile}),
    [](const auto& info) { return std::string(info.param.name); });

// Two openings in one test: a row kept in memory between them would show up in the second. The
// watcher serves both, though the second ends without a question as nothing changes.
TEST_F(MailGroupDialogTest, DiscardedChangesAreGoneAtTheNextOpening) {
    WriteBytes(kFile, kExampleFile);
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), Unicode("neu"));
            PressInEditor("okButton");
        },
        [] {
            EXPECT_EQ(ShownRows().back(), "neu||");
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    Script again({
        [] {
            EXPECT_EQ(ShownRows(), kExampleRows);
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(again.Done());
}

// --- Saves that fail --------------------------------------------------------------------------

struct FailedSaveCase {
    const char* name;
    // Pressed twice: once while the save must fail, once when it can work.
    const char* button;
    std::vector<std::string> nicknames; // handed back once the save worked
};

void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedSaveTest : public MailGroupDialogTest, public ::testing::WithParamInterface<FailedSaveCase> {};

// A failed save must lose nothing: the message appears, the dialog stays and the table keeps "
// dora " with its spaces, since only the written text is trimmed. Removing the folder from inside
// a step then lets the second press of the same button succeed.
TEST_P(FailedSaveTest, IsReportedAndKeepsTheDialogWithItsRows) {
    const FailedSaveCase& c = GetParam();
    // A folder in the file's place cannot be replaced, whoever runs the test;
    // it also reads as no file, so the table starts empty.
    std::filesystem::create_directory(kFile);
    MessageBoxWatcher boxes;
    Script script({
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), Unicode(" dora "));
            TypeInto(EditorField("tribeField"), Unicode("Wolf"));
            PressInEditor("okButton");
        },
        [] { ClickRow(0); },
        [&c] { Press(c.button); },
        [&boxes] {
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler");
            EXPECT_TRUE(boxes.seen()[0].text.contains("mailgroup.cfg")) << boxes.seen()[0].text.toStdString();
            EXPECT_TRUE(IsDialogOpen());
            EXPECT_EQ(ShownRows(), Rows{" dora |Wolf|"});
            // Once the way is clear, the same button saves the same rows.
            std::filesystem::remove(kFile);
            // "Absender nutzen" works on the selected row, so one is selected again before the
            // retry.
            ClickRow(0);
        },
        [&c] { Press(c.button); },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(result.saved);
    // By button: "OK." gives none, "Absender nutzen" gives " dora " with its spaces,
    // "Rundschreiben" gives "dora". The file holds the trimmed form each time.
    EXPECT_EQ(result.nicknames, c.nicknames);
    EXPECT_EQ(ReadBytes(kFile), "dora\r\nWolf\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Buttons, FailedSaveTest,
                         ::testing::Values(FailedSaveCase{"Ok", "okButton", {}},
                                           FailedSaveCase{"UseSender", "useSenderButton", {" dora "}},
                                           FailedSaveCase{"Circular", "circularButton", {"dora"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// "OK." tries to write even an empty, unchanged table, and the folder in the file's place makes
// that fail. The failure must neither be reported as a save nor leave the dialog thinking that
// rows have changed.
TEST_F(MailGroupDialogTest, AFailedSaveAndGivingUpSavesNothing) {
    std::filesystem::create_directory(kFile);
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] { Press("okButton"); },
        [] { Press("cancelButton"); },
    });
    EXPECT_FALSE(RunDialog().saved);
    EXPECT_TRUE(script.Done());
    // The failure; without changes "Abbruch" does not ask.
    EXPECT_EQ(boxes.seen().size(), 1u);
}

// --- Size -------------------------------------------------------------------------------------

TEST_F(MailGroupDialogTest, NothingIsClippedAtTheSmallestSize) {
    WriteBytes(kFile, kExampleFile);
    Script script({
        [] {
            MailGroupDialog* dialog = OpenDialog();
            // A geometry of 10 by 10 lies below what the layout allows, so the dialog opens at its
            // minimum, the tightest case for the checks below.
            EXPECT_EQ(dialog->size(), dialog->minimumSizeHint());
            const QRect inside = dialog->rect();
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (!button->isVisible())
                    continue;
                // mapTo() gives the position in the dialog's coordinates, also for a button inside
                // a nested widget, so that it can be compared with rect().
                const QRect shown(button->mapTo(dialog, QPoint(0, 0)), button->size());
                EXPECT_TRUE(inside.contains(shown)) << button->text().toStdString();
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
            }
            // Every column with its whole title, side by side in the view.
            QTreeView* table = Table();
            QHeaderView* header = table->header();
            int columns = 0;
            for (int column = 0; column < 3; ++column) {
                const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
                EXPECT_GT(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title) + 10);
                columns += header->sectionSize(column);
            }
            // The columns together must fit the view, or the user would have to scroll sideways.
            EXPECT_LE(columns, table->viewport()->width());
            EXPECT_TRUE(inside.contains(QRect(table->mapTo(dialog, QPoint(0, 0)), table->size())));
            // Several rows at least.
            EXPECT_GE(table->viewport()->height(),
                      5 * table->visualRect(table->model()->index(0, 0)).height());
            Press("cancelButton");
        },
    });
    QByteArray tiny = DialogGeometryOfSize({10, 10});
    RunMailGroupDialog(nullptr, tiny);
    EXPECT_TRUE(script.Done());
}

// Thirty short nicknames and a longer one make 31 rows, more than the fifteen that must fit. The
// longest comes last, so the first column has to be sized by rows beyond the first fifteen.
TEST_F(MailGroupDialogTest, OpensWithRoomForFifteenRowsAndWholeNicknames) {
    std::string file;
    for (int i = 0; i < 30; ++i)
        file += "Spieler" + std::to_string(i) + "\r\nWolf\r\n\r\n";
    file += "Bj\xF6rn Eisenfaust\r\nWolf\r\nStammesf\xFChrer\r\n";
    WriteBytes(kFile, file);
    const QString longest = Unicode("Björn Eisenfaust");
    Script script({
        [&longest] {
            QTreeView* table = Table();
            ASSERT_NE(table, nullptr);
            QHeaderView* header = table->header();
            const int rowHeight = table->visualRect(table->model()->index(0, 0)).height();
            EXPECT_GE(table->viewport()->height(), 15 * rowHeight);
            // The longest nickname whole; the note takes the rest.
            EXPECT_GT(header->sectionSize(0), table->fontMetrics().horizontalAdvance(longest));
            // The columns share the view by these bounds: nickname at most half, note at least a
            // quarter, all three together exactly as wide as the view. In a view 600 wide that is
            // at most 300 for the nickname and at least 150 for the note.
            EXPECT_LE(header->sectionSize(0), table->viewport()->width() / 2);
            EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                      table->viewport()->width());
            EXPECT_GE(header->sectionSize(2), table->viewport()->width() / 4);
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MailGroupDialogTest, ANicknameLongerThanHalfTheTableGetsHalfAndMoreWhenTheDialogGrows) {
    // Wider than half the table at its opening size, so the limit of one half applies.
    const std::string name(120, 'W');
    WriteBytes(kFile, "anna\r\n\r\n\r\n" + name + "\r\n\r\n\r\n");
    Script script({
        [&name] {
            QTreeView* table = Table();
            ASSERT_NE(table, nullptr);
            QHeaderView* header = table->header();
            EXPECT_EQ(header->sectionSize(0), table->viewport()->width() / 2);
            // Wide enough: the whole name, no more.
            OpenDialog()->resize(4 * table->fontMetrics().horizontalAdvance(QString::fromStdString(name)),
                                 600);
            // The resize above makes the dialog four times as wide as the name, so half the table
            // is roughly twice the name's width and the limit no longer applies; the column must
            // now hold the whole name without growing to half.
            const int whole = header->sectionSize(0);
            EXPECT_GT(whole, table->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
            EXPECT_LT(whole, table->viewport()->width() / 2);
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MailGroupDialogTest, OpensWithTheSizeGivenAndGivesBackTheSizeItEndedWith) {
    QByteArray geometry = DialogGeometryOfSize({700, 600});
    QSize resized;
    Script script({
        [&resized] {
            MailGroupDialog* dialog = OpenDialog();
            EXPECT_EQ(dialog->size(), QSize(700, 600));
            dialog->resize(750, 620);
            // Read back instead of taken as 750 by 620, since the window system may settle on
            // another size.
            resized = dialog->size();
            Press("cancelButton");
        },
    });
    // The variable goes in with the size to open with and comes back with the size at the end,
    // which SizeIn() reads out.
    RunMailGroupDialog(nullptr, geometry);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SizeIn(geometry), resized);
}

// Smaller than the dialog can be: its smallest size; none at all, or bytes
// that are no geometry: its first size, with room for fifteen rows.
TEST_F(MailGroupDialogTest, OpensAtItsFirstOrSmallestSizeWithoutAGeometryToUse) {
    const struct {
        QByteArray geometry;
        bool smallest;
    } cases[] = {{DialogGeometryOfSize({10, 10}), true}, {QByteArray(), false}, {"kein Fenster", false}};
    // The copies matter: geometry is passed on to be overwritten, while the table of cases is
    // const.
    for (auto [geometry, smallest] : cases) {
        QSize opened;
        Script script({
            [&opened, smallest] {
                opened = OpenDialog()->size();
                // expandedTo() takes the larger width and the larger height: a hint of 600 by 400
                // with a minimum of 500 by 450 gives 600 by 450.
                EXPECT_EQ(opened, smallest
                                      ? OpenDialog()->minimumSizeHint()
                                      : OpenDialog()->sizeHint().expandedTo(OpenDialog()->minimumSizeHint()));
                Press("cancelButton");
            },
        });
        RunMailGroupDialog(nullptr, geometry);
        EXPECT_TRUE(script.Done());
        // Without any resizing the size still comes back, also where no usable geometry went in.
        EXPECT_EQ(SizeIn(geometry), opened);
    }
}

TEST_F(MailGroupDialogTest, ADialogLeftMaximizedOpensMaximized) {
    // Carries the state from one run to the next. The first starts from an empty geometry, opens
    // normal and is maximized before closing; the second gets what the first left and has to open
    // maximized.
    QByteArray geometry;
    for (const bool maximize : {true, false}) {
        bool wasMaximized = false;
        Script script({
            [&wasMaximized, maximize] {
                wasMaximized = OpenDialog()->isMaximized();
                if (maximize)
                    OpenDialog()->showMaximized();
                Press("cancelButton");
            },
        });
        RunMailGroupDialog(nullptr, geometry);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(wasMaximized, !maximize);
    }
}

} // namespace
} // namespace morvane
