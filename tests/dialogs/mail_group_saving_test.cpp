// When the mail group dialog writes its file: the buttons that hand nicknames
// back save the changes first, a file changed on disk is not overwritten
// unseen, a file too large is never opened, and the windows below the
// dialog take no input meanwhile.
#include "mail_group_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "storage/mail_group_file.h"
#include "widgets/line_field.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace morvane {
namespace {

using namespace test;

constexpr const char* kFile = "mailgroup.cfg";
constexpr int kAddedNames = 31;

class MailGroupSavingTest : public MailGroupTest {};

// The bytes that saving the names from AddNames should append: number 0 gives "spieler0" and two
// empty lines for tribe and note. The prefix must match the one typed there.
std::string AddedRecords() {
    std::string records;
    for (int i = 0; i < kAddedNames; ++i)
        records += "spieler" + std::to_string(i) + "\r\n\r\n\r\n";
    return records;
}

// Steps that add kAddedNames names through the editor.
void AddNames(std::vector<std::function<void()>>& steps) {
    // Each name takes two steps, as the editor is there to type into only after the step that
    // pressed the button. The number is captured by value, because the steps run after this loop
    // has ended.
    for (int i = 0; i < kAddedNames; ++i) {
        steps.push_back([] { Press("newEntryButton"); });
        steps.push_back([i] {
            TypeInto(EditorField("nicknameField"), QStringLiteral("spieler%1").arg(i));
            PressInEditor("okButton");
        });
    }
}

// --- Names added, then nicknames handed back ------------------------------------------------

struct SlipCase {
    const char* name;
    const char* button;
    // The sender button hands back just the one row selected before it is pressed. The circular
    // button ignores the selection and takes the whole table, 3 + 31 = 34.
    std::size_t nicknames; // how many are handed back
};

void PrintTo(const SlipCase& c, std::ostream* out) {
    *out << c.name;
}

class AddedNamesTest : public MailGroupSavingTest, public ::testing::WithParamInterface<SlipCase> {};

// Both buttons have to write the added rows before the dialog closes, and without asking, hence
// the empty box list. The expected bytes start with kExampleSaved, not kExampleFile, as a save
// writes the records anew and need not reproduce the bytes it read.
TEST_P(AddedNamesTest, AreKeptInTheFileByTheButtonThatEndsTheDialog) {
    const SlipCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    MessageBoxWatcher boxes;
    std::vector<std::function<void()>> steps;
    AddNames(steps);
    steps.push_back([&c] {
        EXPECT_EQ(ShownRows().size(), 3u + kAddedNames);
        ClickRow(0);
        Press(c.button);
    });
    Script script(std::move(steps));
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.nicknames.size(), c.nicknames);
    EXPECT_EQ(ReadBytes(kFile), kExampleSaved + AddedRecords());
}

INSTANTIATE_TEST_SUITE_P(Buttons, AddedNamesTest,
                         ::testing::Values(SlipCase{"UseSender", "useSenderButton", 1},
                                           SlipCase{"Circular", "circularButton", 3 + kAddedNames}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddedThenLeftCase {
    const char* name;
    const char* answer;
    bool saved;
};

void PrintTo(const AddedThenLeftCase& c, std::ostream* out) {
    *out << c.name;
}

class AddedThenCancelledTest : public MailGroupSavingTest,
                               public ::testing::WithParamInterface<AddedThenLeftCase> {};

// When Cancel asks, the watcher presses the button named by the case. "Speichern" must leave the
// example records plus the added ones, "Verwerfen" the file exactly as it was before the dialog.
TEST_P(AddedThenCancelledTest, AsksAndKeepsThemOnlyWhenToldTo) {
    const AddedThenLeftCase& c = GetParam();
    WriteBytes(kFile, kExampleFile);
    MessageBoxWatcher boxes(Unicode(c.answer));
    std::vector<std::function<void()>> steps;
    AddNames(steps);
    steps.push_back([] { Press("cancelButton"); });
    Script script(std::move(steps));
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    // An ASSERT, as the next line reads element 0, which does not exist if no box came up.
    ASSERT_EQ(boxes.seen().size(), 1u);
    QStringList answers = boxes.seen()[0].buttons;
    // A message box arranges its buttons by platform, so the labels are compared sorted.
    answers.sort();
    EXPECT_EQ(answers, (QStringList{Unicode("Abbrechen"), Unicode("Speichern"), Unicode("Verwerfen")}));
    EXPECT_EQ(result.saved, c.saved);
    EXPECT_EQ(ReadBytes(kFile), c.saved ? kExampleSaved + AddedRecords() : std::string(kExampleFile));
}

INSTANTIATE_TEST_SUITE_P(Answers, AddedThenCancelledTest,
                         ::testing::Values(AddedThenLeftCase{"Save", "Speichern", true},
                                           AddedThenLeftCase{"Discard", "Verwerfen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A file changed on disk meanwhile ---------------------------------------------------------

enum class Change { None, SameBytes, Rewritten, Removed, Created };

struct ChangeCase {
    const char* name;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// Pairs each way the file can change with each of the three buttons that save, 5 x 3 = 15 tests.
class ChangedFileTest : public MailGroupSavingTest,
                        public ::testing::WithParamInterface<std::tuple<ChangeCase, const char*>> {};

// The first save says so and keeps the dialog open; the second overwrites
// the file, since the user was told.
TEST_P(ChangedFileTest, FirstSaveTellsSecondOverwrites) {
    const auto& [c, button] = GetParam();
    // With Created the dialog opens on no file, and one turns up while it is open.
    if (c.change != Change::Created)
        WriteBytes(kFile, kExampleFile);
    const std::string changed = "von Hand\r\ngeschrieben\r\n";
    MessageBoxWatcher boxes;
    // What counts is the content: writing the same bytes again touches the file but is no change,
    // so a check by write time alone would fail that case.
    const bool warned = c.change != Change::None && c.change != Change::SameBytes;
    std::vector<std::function<void()>> steps = {
        // A change, so that every button saves.
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), "neu");
            PressInEditor("okButton");
        },
        [&] {
            switch (c.change) {
            case Change::None:
                break;
            case Change::SameBytes:
                WriteBytes(kFile, kExampleFile);
                break;
            case Change::Rewritten:
            case Change::Created:
                WriteBytes(kFile, changed);
                break;
            case Change::Removed:
                std::filesystem::remove(kFile);
                break;
            }
            Press(button);
        },
    };
    // Without a warning the first press has already closed the dialog, so this step would find
    // none. With one, that press must have written nothing: the foreign bytes are untouched, or
    // the removed file is still gone, and the new row is still in the table. The second press then
    // goes through although the file still differs from the one opened.
    if (warned) {
        steps.push_back([&] {
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler");
            EXPECT_TRUE(boxes.seen()[0].text.contains(kFile));
            EXPECT_TRUE(boxes.seen()[0].text.contains(Unicode("geändert")));
            if (c.change == Change::Removed)
                EXPECT_FALSE(FileExists(kFile));
            else
                EXPECT_EQ(ReadBytes(kFile), changed);
            EXPECT_TRUE(IsDialogOpen());
            EXPECT_EQ(ShownRows().back(), "neu||");
            Press(button);
        });
    }
    Script script(std::move(steps));
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsDialogOpen());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(boxes.seen().size(), warned ? 1u : 0u);
    // The foreign content is not merged in: the file ends up with the rows of the table alone. For
    // Created that is just the new one, since there was no file to load.
    const std::string rows = c.change == Change::Created ? "" : kExampleSaved;
    EXPECT_EQ(ReadBytes(kFile), rows + "neu\r\n\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFileTest,
    ::testing::Combine(::testing::Values(ChangeCase{"Untouched", Change::None},
                                         ChangeCase{"SameBytesWrittenAgain", Change::SameBytes},
                                         ChangeCase{"Rewritten", Change::Rewritten},
                                         ChangeCase{"Removed", Change::Removed},
                                         ChangeCase{"Created", Change::Created}),
                       ::testing::Values("okButton", "useSenderButton", "circularButton")),
    [](const auto& info) {
        // Cuts "Button", six characters, off the end, so "okButton" gives a name such as
        // "RewrittenByok". Test names have to be unique, so both parts go in.
        std::string button = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "By" + button.substr(0, button.size() - 6);
    });

// Once told, the user is told again if the file changes once more.
TEST_F(MailGroupSavingTest, AFileChangedAgainAfterTheWarningIsReportedAgain) {
    // After a warning the dialog compares with the content it warned about, not with the one it
    // opened. "eins" brings the first box, "zwei" differs from it and brings the second, and the
    // third press finds nothing new and overwrites. Remembering only that a warning was given
    // would lose "zwei" at the second press.
    WriteBytes(kFile, kExampleFile);
    MessageBoxWatcher boxes;
    Script script({
        [] {
            WriteBytes(kFile, "eins\r\n");
            Press("okButton");
        },
        [] {
            WriteBytes(kFile, "zwei\r\n");
            Press("okButton");
        },
        [] {
            EXPECT_EQ(ReadBytes(kFile), "zwei\r\n");
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(ReadBytes(kFile), kExampleSaved);
}

// --- A file too large ---------------------------------------------------------------------------

struct OversizedCase {
    const char* name;
    std::uintmax_t nulBytes; // a sparse file of NUL bytes (each a line end)
    std::size_t lineFeeds;   // else a file of this many LF
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
}

class OversizedMailGroups : public MailGroupSavingTest,
                            public ::testing::WithParamInterface<OversizedCase> {};

// Refused whole with a box naming it; the dialog never opens on it, so it
// cannot be saved over.
TEST_P(OversizedMailGroups, AreRefusedAndLeftUnchanged) {
    const OversizedCase& c = GetParam();
    if (c.nulBytes > 0) {
        // resize_file needs an existing file, hence the empty one first; the part it adds reads as
        // zero bytes.
        WriteBytes(kFile, "");
        std::filesystem::resize_file(kFile, c.nulBytes);
    } else {
        WriteBytes(kFile, std::string(c.lineFeeds, '\n'));
    }
    const auto sizeBefore = std::filesystem::file_size(kFile);
    const auto timeBefore = std::filesystem::last_write_time(kFile);
    MessageBoxWatcher boxes;
    // Should the dialog open after all, it is noted and closed again, so that
    // the test fails instead of waiting for input that never comes.
    bool dialogOpened = false;
    QTimer closer;
    // The timer fires only while an event loop runs, which happens inside RunDialog, so it has to
    // be started before that call. done(0) ends the dialog as a rejection and lets RunDialog
    // return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<MailGroupDialog*>(widget); dialog && dialog->isVisible()) {
                dialogOpened = true;
                dialog->done(0);
            }
    });
    closer.start(5);

    const MailGroupResult result = RunDialog();

    EXPECT_FALSE(dialogOpened);
    EXPECT_FALSE(result.saved);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("mailgroup.cfg"));
    EXPECT_EQ(std::filesystem::file_size(kFile), sizeBefore);
    EXPECT_EQ(std::filesystem::last_write_time(kFile), timeBefore);
}

// An entry takes three lines, so 3 * kMaxMailGroupEntries line feeds make exactly the permitted
// number, and the one more starts another entry.
INSTANTIATE_TEST_SUITE_P(Files, OversizedMailGroups,
                         ::testing::Values(OversizedCase{"ThirtyMegabytesOfNul", 30u * 1024 * 1024, 0},
                                           OversizedCase{"MoreEntriesThanTheLimit", 0,
                                                         3 * kMaxMailGroupEntries + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The windows below take no input ------------------------------------------------------------

TEST_F(MailGroupSavingTest, TheWindowBelowTakesNoClicksWhileTheDialogIsOpen) {
    WriteBytes(kFile, kExampleFile);
    QWidget mainWindow;
    auto* send = new QPushButton(QStringLiteral("Absenden"), &mainWindow);
    (new QVBoxLayout(&mainWindow))->addWidget(send);
    int sent = 0;
    QObject::connect(send, &QPushButton::clicked, [&sent] { ++sent; });
    mainWindow.show();
    // The window must be on screen before it is clicked through the window system; otherwise a
    // click that got lost would look like one that was blocked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    Script script({
        [send] { test::ClickThroughTheWindowSystem(send); },
        [&mainWindow] {
            EXPECT_TRUE(mainWindow.isVisible());
            EXPECT_TRUE(IsDialogOpen());
            Press("cancelButton");
        },
    });
    RunDialog(&mainWindow);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(sent, 0);
    // Nothing was kept for later; once the dialog is gone, the same click
    // goes through.
    QTest::qWait(20);
    EXPECT_EQ(sent, 0);
    // Shows that the helper does reach the button, so the zeros above come from the open dialog
    // and not from clicks that miss.
    test::ClickThroughTheWindowSystem(send);
    EXPECT_EQ(sent, 1);
}

TEST_F(MailGroupSavingTest, TheDialogTakesNoClicksWhileTheEditorIsOpen) {
    WriteBytes(kFile, kExampleFile);
    Script script({
        [] {
            // With a row selected the delete button has something to delete, so a click that got
            // through would show in the table. The other buttons would give themselves away by
            // closing the dialog or opening an editor.
            ClickRow(0);
            Press("newEntryButton");
        },
        [] {
            ASSERT_TRUE(IsEditorOpen());
            for (const char* name : {"deleteEntryButton", "okButton", "useSenderButton", "newEntryButton"})
                test::ClickThroughTheWindowSystem(DialogButton(name));
            EXPECT_TRUE(IsEditorOpen());
            PressInEditor("cancelButton");
        },
        [] {
            EXPECT_FALSE(IsEditorOpen());
            EXPECT_EQ(ShownRows(), kExampleRows);
            // Once the editor is gone, the same click goes through.
            test::ClickThroughTheWindowSystem(DialogButton("deleteEntryButton"));
            // Row 0 is still selected from the first step, so one of the three rows goes.
            EXPECT_EQ(ShownRows().size(), 2u);
            RequestClose(OpenDialog());
        },
    });
    // The deletion is unsaved when the window is closed, so the dialog asks. Discarding must leave
    // the file as written and hand nothing back.
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.nicknames.empty());
    EXPECT_EQ(ReadBytes(kFile), kExampleFile);
}

} // namespace
} // namespace morvane
