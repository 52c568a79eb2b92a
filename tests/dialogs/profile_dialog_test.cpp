// The sender profile dialog over a profile file in the test's folder: its
// controls and keys, what "OK." saves byte for byte, the server number's
// digits, pasted text, and a file changed or unwritable meanwhile.
#include "folder_test.h"
#include "layout_checks.h"
#include "mnemonics.h"

#include "dialogs/profile_dialog.h"
#include "storage/profile_file.h"
#include "widgets/line_field.h"
#include "widgets/message_edit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

namespace morvane {
namespace {

using test::Click;
using test::Find;
using test::FindButton;
using test::MessageBoxWatcher;
using test::Unicode;

// The tests write and read the file under this literal name, while Run stamps it through
// kProfileFileName. The two have to name the same file, or the change tests would alter one file
// while the dialog watches another.
constexpr const char* kFile = "qev_config.cfg";

// The dialog's controls, found as a user's tools find them.
struct Profile {
    // Fields are looked up by object name and the two buttons by their caption, so renaming either
    // in the dialog has to be followed here.
    explicit Profile(QDialog* shown)
        : dialog(shown), userId(Find<LineField>(shown, "userIdField")),
          password(Find<LineField>(shown, "passwordField")),
          serverNumber(Find<LineField>(shown, "serverNumberField")),
          signature(Find<MessageEdit>(shown, "signatureEdit")), ok(FindButton(shown, "OK.")),
          cancel(FindButton(shown, "Abbruch")) {}

    // Plain pointers that own nothing. Run builds a Profile inside its callback, so they are meant
    // for use while the dialog exists, not after EditProfile has returned.
    QDialog* dialog;
    LineField* userId;
    LineField* password;
    LineField* serverNumber;
    MessageEdit* signature;
    QAbstractButton* ok;
    QAbstractButton* cancel;
};

class ProfileDialogTest : public test::FolderTest {
  protected:
    // Runs the dialog over the file as it is now; `step` gets the dialog
    // once it is shown and must end it. True when it ended with "OK.".
    bool Run(SenderProfile& profile, std::function<void(Profile&)> step) {
        // Taken before the dialog opens, this stamp is what "OK." compares the file with. What a
        // test writes before calling Run is therefore the known state, and what it writes inside
        // `step` counts as a change made meanwhile.
        FileStamp onDisk = StampOfFile(kProfileFileName, kMaxProfileFileBytes);
        bool ran = false;
        // The callback has to be armed before EditProfile is called, because that call returns
        // only when the dialog has ended and `step` must act in between.
        test::WhenShown<QDialog>([&](QDialog* shown) {
            Profile controls(shown);
            step(controls);
            ran = true;
        });
        // An ASSERT that fails inside `step` returns from `step` alone, so the click that ends the
        // dialog may be skipped. Without the guard EditProfile would then wait with nobody left to
        // close the dialog.
        test::HangGuard guard(20000, "the profile dialog did not end");
        const bool confirmed = EditProfile(nullptr, profile, onDisk);
        // If EditProfile returned without showing a dialog, the expectations inside `step` would
        // not have run, and a test could pass without having checked them.
        EXPECT_TRUE(ran);
        return confirmed;
    }
};

// One expectation per field, so a failure names the field that differs and the others are still
// compared.
void ExpectProfile(const SenderProfile& actual, const SenderProfile& expected) {
    EXPECT_EQ(actual.userId, expected.userId);
    EXPECT_EQ(actual.password, expected.password);
    EXPECT_EQ(actual.serverNumber, expected.serverNumber);
    EXPECT_EQ(actual.signature, expected.signature);
}

// Home or End without Shift also drops a selection, such as one made when the field got the focus.
// The next typed character is then inserted at that end instead of replacing the contents.
void CaretTo(QLineEdit* field, bool end) {
    field->setFocus();
    QTest::keyClick(field, end ? Qt::Key_End : Qt::Key_Home);
}

// Select-all and Delete pass through the field's own key handling as a user's would, which setText
// would bypass.
void ClearByKeys(QLineEdit* field) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
}

// The label that names the control, as a screen reader finds it (without
// the mnemonic's '&').
QString LabelOf(const QDialog* dialog, const QWidget* control) {
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == control)
            return QString(label->text()).remove(QLatin1Char('&'));
    return {};
}

TEST_F(ProfileDialogTest, ShowsItsControlsAsDescribed) {
    // The profile holds cp1252 bytes, so ß is the single byte DF here. The widgets hold Unicode,
    // which is why their texts are compared with UTF-8 literals passed through Unicode().
    SenderProfile profile{"4711", "pw", "2", "Gru\xDF"};
    const bool confirmed = Run(profile, [](Profile& p) {
        EXPECT_EQ(p.dialog->windowTitle(), "Konfiguration des Benutzerprofils");
        const struct {
            QWidget* control;
            const char* label;
        } named[] = {{p.userId, "BenutzerID(Nicht Name):"},
                     {p.password, "Passwort:"},
                     {p.serverNumber, "Server-Nummer (1-?):"},
                     {p.signature, "Persönliche Signatur:"}};
        // The caption is checked twice: through the label's buddy link and as the control's
        // accessible name. Changing one in the dialog without the other fails here.
        for (const auto& n : named) {
            EXPECT_EQ(LabelOf(p.dialog, n.control), Unicode(n.label));
            EXPECT_EQ(n.control->accessibleName(), Unicode(n.label));
        }
        EXPECT_EQ(p.userId->text(), "4711");
        EXPECT_EQ(p.signature->toPlainText(), Unicode("Gruß"));
        EXPECT_EQ(p.password->echoMode(), QLineEdit::Password);
        // The user ID first; never the server number, whose first key would
        // replace what it holds.
        EXPECT_EQ(p.dialog->focusWidget(), p.userId);
        // The walk starts at the user ID. The server number comes just before the signature, which
        // is why Shift+Tab out of the signature is expected to land there further down.
        EXPECT_EQ(test::TabOrder(p.userId),
                  (std::vector<std::string>{"userIdField", "passwordField", "serverNumberField",
                                            "signatureEdit", "okButton", "cancelButton"}));
        QTest::keyClick(p.userId, Qt::Key_Tab);
        EXPECT_EQ(p.dialog->focusWidget(), p.password);
        // Tab is typed into the signature; Shift+Tab leaves it.
        p.signature->setFocus();
        // The caret still stands at the start of the text, so the tab character lands in front of
        // "Gruß".
        QTest::keyClick(p.signature, Qt::Key_Tab);
        EXPECT_EQ(p.signature->toPlainText(), Unicode("\tGruß"));
        // Qt reports Shift+Tab as the key Backtab, so sending Key_Tab with Shift would not be the
        // event a real keyboard gives.
        QTest::keyClick(p.signature, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(p.dialog->focusWidget(), p.serverNumber);
        // Only digits reach the two numeric fields from the keyboard.
        CaretTo(p.userId, true);
        // Of "a8-" just the 8 gets through, which turns 4711 into 47118. The refused "x" must also
        // leave the 2 in the server number standing.
        test::TypeInto(p.userId, "a8-");
        test::TypeInto(p.serverNumber, "x");
        EXPECT_EQ(p.userId->text(), "47118");
        EXPECT_EQ(p.serverNumber->text(), "2");
        Click(p.cancel);
    });
    // No file existed before the dialog opened, so its absence now shows that cancelling wrote
    // nothing.
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(std::filesystem::exists(kFile));
}

// Alt with each underlined letter, pressed in whatever has the focus, goes
// to its field; Alt+O confirms. No letter is underlined twice.
TEST_F(ProfileDialogTest, EveryControlHasItsOwnMnemonic) {
    SenderProfile profile{"4711", "pw", "2", ""};
    const bool confirmed = Run(profile, [](Profile& p) {
        // Alt and a letter go to the active window.
        p.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.dialog));
        EXPECT_EQ(test::MnemonicFaults(p.dialog), std::vector<std::string>{});
        const std::pair<Qt::Key, QWidget*> keys[] = {{Qt::Key_S, p.serverNumber},
                                                     {Qt::Key_I, p.signature},
                                                     {Qt::Key_P, p.password},
                                                     {Qt::Key_B, p.userId}};
        for (const auto& [key, control] : keys) {
            QTest::keyClick(p.dialog->focusWidget(), key, Qt::AltModifier);
            EXPECT_EQ(p.dialog->focusWidget(), control) << QKeySequence(key).toString().toStdString();
        }
        EXPECT_EQ(test::MnemonicOf(p.ok->text()), QLatin1Char('o'));
        EXPECT_EQ(test::MnemonicOf(p.cancel->text()), QLatin1Char('a'));
        // Nothing was typed on the way.
        EXPECT_EQ(p.userId->text(), "4711");
        EXPECT_EQ(p.signature->toPlainText(), "");
        // A button's mnemonic clicks it as the eye can follow: a moment later.
        QTest::keyClick(p.dialog->focusWidget(), Qt::Key_O, Qt::AltModifier);
        if (!QTest::qWaitFor([&p] { return !p.dialog->isVisible(); }, 2000)) {
            ADD_FAILURE() << "Alt+O did not confirm";
            p.dialog->reject();
        }
    });
    EXPECT_TRUE(confirmed);
}

TEST_F(ProfileDialogTest, OkSavesTheFieldsByteForByte) {
    // The file's values differ from the profile's. The result therefore shows that the fields are
    // filled from the profile passed in, and that saving replaces the old content whole.
    test::WriteFileBytes(kFile, "1\r\nalt\r\n5\r\nalte Signatur");
    SenderProfile profile{"4711", " geheim ", "3", "Gru\xDF\r\n  Zeile 2 "};
    const bool confirmed = Run(profile, [](Profile& p) {
        // The fields open with the values as held, spaces and all.
        EXPECT_EQ(p.password->text(), " geheim ");
        // The CR LF of the profile is a plain \n inside the widget, and it has to become CR LF
        // again on saving.
        EXPECT_EQ(p.signature->toPlainText(), Unicode("Gruß\n  Zeile 2 "));
        CaretTo(p.userId, true);
        test::TypeInto(p.userId, "8");
        CaretTo(p.password, true);
        test::TypeInto(p.password, Unicode("ä "));
        Click(p.ok);
    });
    EXPECT_TRUE(confirmed);
    // The password gains "ä " at its end: " geheim " becomes " geheim ä ", with ä as the byte E4.
    // Neither the leading nor the trailing space may be trimmed.
    ExpectProfile(profile, {"47118", " geheim \xE4 ", "3", "Gru\xDF\r\n  Zeile 2 "});
    // User ID, password and server number each end in CR LF. The signature comes last and gets no
    // line end of its own, so it can hold line breaks and trailing spaces without confusing the
    // fields before it.
    EXPECT_EQ(test::ReadFileBytes(kFile), "47118\r\n geheim \xE4 \r\n3\r\nGru\xDF\r\n  Zeile 2 ");
}

// Return confirms from a field, but is a line break inside the signature.
TEST_F(ProfileDialogTest, ReturnConfirmsExceptInsideTheSignature) {
    SenderProfile profile{"1", "pw", "2", ""};
    const bool confirmed = Run(profile, [](Profile& p) {
        test::TypeInto(p.signature, Unicode("Gruß\nBjörn"));
        // Had the line break in the typed text confirmed the dialog, it would be gone by now.
        EXPECT_TRUE(p.dialog->isVisible());
        EXPECT_EQ(p.signature->toPlainText(), Unicode("Gruß\nBjörn"));
        QTest::keyClick(p.password, Qt::Key_Return);
    });
    EXPECT_TRUE(confirmed);
    // The \n in the widget is stored as CR LF, and ß and ö as the cp1252 bytes DF and F6.
    EXPECT_EQ(profile.signature, "Gru\xDF\r\nBj\xF6rn");
    EXPECT_EQ(test::ReadFileBytes(kFile), "1\r\npw\r\n2\r\nGru\xDF\r\nBj\xF6rn");
}

// --- The server number field ---------------------------------------------------

enum class ServerEdit { None, TypeAtEnd, TypeInFront, Clear, PasteLineBreak, Backspace };

struct ServerCase {
    const char* name;
    const char* stored; // the profile's server number when the dialog opens
    const char* shown;  // the field's text at opening
    ServerEdit edit;
    const char* typed;  // for TypeAtEnd and TypeInFront
    const char* edited; // the field's text after the edit
};

// GoogleTest finds this overload through the type's namespace and prints the case's name on
// failure. Without it the parameter would appear as raw bytes.
void PrintTo(const ServerCase& c, std::ostream* out) {
    *out << c.name;
}

void EditServerNumber(LineField* field, ServerEdit edit, const char* typed) {
    switch (edit) {
    case ServerEdit::None:
        break;
    case ServerEdit::TypeAtEnd:
        CaretTo(field, true);
        test::TypeInto(field, typed);
        break;
    case ServerEdit::TypeInFront:
        CaretTo(field, false);
        test::TypeInto(field, typed);
        break;
    case ServerEdit::Clear:
        ClearByKeys(field);
        break;
    case ServerEdit::PasteLineBreak:
        // A line break becomes a space, which a digits-only field refuses.
        CaretTo(field, true);
        test::PasteInto(field, "\n");
        break;
    case ServerEdit::Backspace:
        CaretTo(field, true);
        QTest::keyClick(field, Qt::Key_Backspace);
        break;
    }
}

// Joins the fixture that supplies Run with the interface that supplies GetParam.
class ServerNumberTest : public ProfileDialogTest, public ::testing::WithParamInterface<ServerCase> {};

// One to three digits are typed; what the profile holds is shown and saved
// as it is, never cut.
TEST_P(ServerNumberTest, TakesUpToThreeDigitsAndKeepsAStoredNumberWhole) {
    const ServerCase& c = GetParam();
    SenderProfile profile{"", "", c.stored, ""};
    MessageBoxWatcher boxes;
    const bool confirmed = Run(profile, [&c](Profile& p) {
        EXPECT_EQ(p.serverNumber->text(), c.shown);
        EditServerNumber(p.serverNumber, c.edit, c.typed);
        EXPECT_EQ(p.serverNumber->text(), c.edited);
        Click(p.ok);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(profile.serverNumber, c.edited);
    EXPECT_EQ(test::ReadFileBytes(kFile), std::string("\r\n\r\n") + c.edited + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ServerNumberTest,
    ::testing::Values(
        ServerCase{"EmptyOpensAsOne", "", "1", ServerEdit::None, "", "1"},
        ServerCase{"SpacesOpenAsOne", "   ", "1", ServerEdit::None, "", "1"},
        ServerCase{"TwoMoreDigitsAreTyped", "1", "1", ServerEdit::TypeAtEnd, "23", "123"},
        ServerCase{"AFourthDigitIsRefused", "12", "12", ServerEdit::TypeAtEnd, "34", "123"},
        ServerCase{"ADigitInFront", "7", "7", ServerEdit::TypeInFront, "1", "17"},
        ServerCase{"LettersAreRefused", "12", "12", ServerEdit::TypeAtEnd, "a b", "12"},
        ServerCase{"PastedLineBreakIsRefused", "1", "1", ServerEdit::PasteLineBreak, "", "1"},
        ServerCase{"TwoDigitsOpenWhole", "12", "12", ServerEdit::None, "", "12"},
        ServerCase{"ALongerStoredNumberIsKept", "12345", "12345", ServerEdit::None, "", "12345"},
        ServerCase{"ALongerStoredNumberTakesNoMoreDigits", "1234", "1234", ServerEdit::TypeAtEnd, "5",
                   "1234"},
        ServerCase{"ALetterIsTakenOutByBackspace", "12a", "12a", ServerEdit::Backspace, "", "12"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedServerCase {
    const char* name;
    const char* stored;
    ServerEdit edit;
    const char* line; // what the box says the field holds
};

void PrintTo(const RefusedServerCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedServerNumberTest : public ProfileDialogTest,
                                public ::testing::WithParamInterface<RefusedServerCase> {};

// A number edited by hand in the file opens as it is; "OK." refuses it with
// a line that says why, saves nothing and keeps the dialog, with the field
// selected for the correction.
TEST_P(RefusedServerNumberTest, IsRefusedOnOkAndNeverCut) {
    const RefusedServerCase& c = GetParam();
    SenderProfile profile{"4711", "pw", c.stored, ""};
    MessageBoxWatcher boxes;
    bool stayed = false;
    const bool confirmed = Run(profile, [&](Profile& p) {
        EXPECT_EQ(p.serverNumber->text(), c.stored);
        EditServerNumber(p.serverNumber, c.edit, "");
        Click(p.ok);
        stayed = p.dialog->isVisible();
        EXPECT_EQ(p.dialog->focusWidget(), p.serverNumber);
        EXPECT_EQ(p.serverNumber->selectedText(), p.serverNumber->text());
        Click(p.cancel);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_EQ(boxes.seen()[0].text,
              Unicode("Die Server-Nummer besteht aus einer bis drei Ziffern, zum Beispiel 12; ") +
                  Unicode(c.line) + ".\nDas Profil wurde nicht gespeichert.");
    EXPECT_EQ(profile.serverNumber, c.stored);
    EXPECT_FALSE(std::filesystem::exists(kFile));
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, RefusedServerNumberTest,
    ::testing::Values(RefusedServerCase{"Letters", "12a", ServerEdit::None, "im Feld steht \"12a\""},
                      RefusedServerCase{"ASpaceInside", "1 2", ServerEdit::None, "im Feld steht \"1 2\""},
                      RefusedServerCase{"ASpaceAtTheEnd", "3 ", ServerEdit::None, "im Feld steht \"3 \""},
                      RefusedServerCase{"Emptied", "4", ServerEdit::Clear, "das Feld ist leer"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Leaving without "OK." -----------------------------------------------------

enum class Leave { Cancel, Escape, CloseBox };

struct LeaveCase {
    const char* name;
    // When false, the test also checks that leaving the dialog does not create the file.
    bool fileBefore;
    Leave leave;
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LeaveProfileTest : public ProfileDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveProfileTest, ChangesNothingButTheDefaultServerNumber) {
    const LeaveCase& c = GetParam();
    // The same values as the profile below, including the empty server number in the third line,
    // so a save of the default 1 would show up as a difference.
    const std::string before = "7\r\nalt\r\n\r\nSig";
    if (c.fileBefore)
        test::WriteFileBytes(kFile, before);
    SenderProfile profile{"7", "alt", "", "Sig"};
    const bool confirmed = Run(profile, [&c](Profile& p) {
        // Each of the four fields is altered, so a value that leaked into the profile or the file
        // would be noticed whichever field it came from.
        test::TypeInto(p.userId, "9");
        test::TypeInto(p.password, "neu");
        test::TypeInto(p.signature, "x");
        ClearByKeys(p.serverNumber);
        switch (c.leave) {
        case Leave::Cancel:
            Click(p.cancel);
            break;
        case Leave::Escape:
            // Sent to the signature, which keeps Tab and Return for itself but must let Escape
            // through to the dialog.
            QTest::keyClick(p.signature, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            test::RequestClose(p.dialog);
            break;
        }
    });
    EXPECT_FALSE(confirmed);
    // The default 1 set on opening reaches the caller's profile even though the dialog was left.
    // The emptied field does not, nor does anything typed.
    ExpectProfile(profile, {"7", "alt", "1", "Sig"});
    EXPECT_EQ(std::filesystem::exists(kFile), c.fileBefore);
    if (c.fileBefore) {
        EXPECT_EQ(test::ReadFileBytes(kFile), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LeaveProfileTest,
                         ::testing::Values(LeaveCase{"CancelWithFile", true, Leave::Cancel},
                                           LeaveCase{"EscapeWithFile", true, Leave::Escape},
                                           LeaveCase{"CloseBoxWithoutFile", false, Leave::CloseBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files that fail or change -------------------------------------------------

TEST_F(ProfileDialogTest, FailedSaveIsReportedAndKeepsTheNewValues) {
    // A folder in the file's place cannot be replaced, whoever runs the test.
    std::filesystem::create_directory(kFile);
    // Has to exist before Run, because the box appears while the click on "OK." is being handled.
    MessageBoxWatcher boxes;
    SenderProfile profile;
    const bool confirmed = Run(profile, [](Profile& p) {
        test::TypeInto(p.userId, "42");
        Click(p.ok);
    });
    // A failed save still counts as confirmed: the caller goes on with the new values, which last
    // until the program ends. The 1 in the profile is the default for its empty server number.
    EXPECT_TRUE(confirmed);
    ExpectProfile(profile, {"42", "", "1", ""});
    // The folder was already there when Run took its stamp, so no second box may report a change.
    // This is an ASSERT because the next lines index the first box.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("qev_config.cfg")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.seen()[0].text.contains("bis zum Ende des Programms"));
    EXPECT_TRUE(std::filesystem::is_directory(kFile));
}

// What happens to the file between the stamp and the first "OK.". None and SameBytes must pass
// without a warning.
enum class Change { None, SameBytes, Rewritten, Removed, Created };

struct ChangeCase {
    const char* name;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangedProfileFileTest : public ProfileDialogTest, public ::testing::WithParamInterface<ChangeCase> {};

// The first "OK." after a change says so and keeps the dialog open with its
// fields; the second overwrites, since the user was told.
TEST_P(ChangedProfileFileTest, FirstOkTellsSecondOkOverwrites) {
    const ChangeCase& c = GetParam();
    // Exactly the bytes that the profile below is saved as, so the final check is the same
    // whichever change took place.
    const std::string before = "4711\r\ngeheim\r\n3\r\nGru\xDF";
    const std::string changed = "von Hand\r\ngeschrieben\r\n";
    if (c.change != Change::Created)
        test::WriteFileBytes(kFile, before);
    // Writing the same bytes again must not warn, so the comparison cannot rest on the file's
    // write time alone.
    const bool warned = c.change != Change::None && c.change != Change::SameBytes;
    MessageBoxWatcher boxes;
    SenderProfile profile{"4711", "geheim", "3", "Gru\xDF"};
    const bool confirmed = Run(profile, [&](Profile& p) {
        switch (c.change) {
        case Change::None:
            break;
        case Change::SameBytes:
            test::WriteFileBytes(kFile, before);
            break;
        case Change::Rewritten:
        case Change::Created:
            test::WriteFileBytes(kFile, changed);
            break;
        case Change::Removed:
            std::filesystem::remove(kFile);
            break;
        }
        Click(p.ok);
        // Without a warning the first click has already ended the dialog, so there is nothing left
        // to inspect or to click.
        if (!warned)
            return;
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.contains(kFile));
        EXPECT_TRUE(boxes.seen()[0].text.contains(Unicode("geändert")));
        // Nothing written, the dialog still open with what it holds.
        EXPECT_TRUE(p.dialog->isVisible());
        // A removed file must not come back with the first "OK.", and a rewritten or created one
        // must keep its foreign content.
        EXPECT_EQ(std::filesystem::exists(kFile), c.change != Change::Removed);
        if (c.change != Change::Removed) {
            EXPECT_EQ(test::ReadFileBytes(kFile), changed);
        }
        EXPECT_EQ(p.userId->text(), "4711");
        Click(p.ok);
    });
    EXPECT_TRUE(confirmed);
    // Still one box after the second click: the state the user was told about counts as known from
    // then on.
    EXPECT_EQ(boxes.seen().size(), warned ? 1u : 0u);
    EXPECT_EQ(test::ReadFileBytes(kFile), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedProfileFileTest,
                         ::testing::Values(ChangeCase{"Untouched", Change::None},
                                           ChangeCase{"SameBytesWrittenAgain", Change::SameBytes},
                                           ChangeCase{"Rewritten", Change::Rewritten},
                                           ChangeCase{"Removed", Change::Removed},
                                           ChangeCase{"Created", Change::Created}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once told, the user is told again when the file changes once more.
TEST_F(ProfileDialogTest, AFileChangedAgainAfterTheWarningIsReportedAgain) {
    test::WriteFileBytes(kFile, "1\r\npw\r\n2\r\n");
    MessageBoxWatcher boxes;
    SenderProfile profile{"1", "pw", "2", ""};
    const bool confirmed = Run(profile, [&](Profile& p) {
        test::WriteFileBytes(kFile, "eins\r\n");
        Click(p.ok);
        // A warning covers the state it was given for. "eins" has been reported, so without this
        // second change the next "OK." would save.
        test::WriteFileBytes(kFile, "zwei\r\n");
        Click(p.ok);
        // Both clicks so far were answered with a box, and neither wrote. The third finds "zwei"
        // as last reported and overwrites it.
        EXPECT_EQ(test::ReadFileBytes(kFile), "zwei\r\n");
        EXPECT_EQ(boxes.seen().size(), 2u);
        Click(p.ok);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(test::ReadFileBytes(kFile), "1\r\npw\r\n2\r\n");
}

// --- Pasted text ---------------------------------------------------------------

TEST_F(ProfileDialogTest, PastedLineBreaksSaveAndLoadAsTheDialogHeldThem) {
    // The signature ends in a line break, which has to survive both the dialog and the file. The
    // empty server number turns into 1.
    SenderProfile profile{"", "", "", "Gru\xDF\r\n"};
    const bool confirmed = Run(profile, [](Profile& p) {
        // A line break in a digits-only field leaves a space: refused whole.
        test::PasteInto(p.userId, "47\r\n11");
        EXPECT_EQ(p.userId->text(), "");
        test::PasteInto(p.userId, "4711");
        // CR LF turns into a single space. Kept as it is, it would split the password over two
        // lines of the file and shift the fields behind it.
        test::PasteInto(p.password, " geh\r\neim ");
        EXPECT_EQ(p.password->text(), " geh eim ");
        Click(p.ok);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(test::ReadFileBytes(kFile), "4711\r\n geh eim \r\n1\r\nGru\xDF\r\n");
    // Reads back the file just saved, so writing and loading are checked against each other and
    // not just against fixed bytes.
    const ProfileLoad reloaded = LoadProfile();
    ASSERT_FALSE(reloaded.tooLarge);
    ExpectProfile(reloaded.profile, {"4711", " geh eim ", "1", "Gru\xDF\r\n"});
}

// A field that is saved and must not take a character cp1252 cannot hold.
struct ForeignCase {
    const char* name;
    const char* field;  // objectName
    const char* label;  // how the "Fehler" box names the field
    const char* pasted; // UTF-8, holds such a character
};

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignCharacterTest : public ProfileDialogTest, public ::testing::WithParamInterface<ForeignCase> {};

// Pasting it is refused where it happens; one that gets in some other way
// (here set on the widget itself) stops the save with a box naming the
// field, and the dialog stays open with nothing written.
TEST_P(ForeignCharacterTest, IsRefusedWhenPastedAndStopsTheSaveWhenItGetsIn) {
    const ForeignCase& c = GetParam();
    test::WriteFileBytes(kFile, "1\r\npw\r\n2\r\n");
    MessageBoxWatcher boxes;
    SenderProfile profile{"1", "pw", "2", ""};
    const bool confirmed = Run(profile, [&c](Profile& p) {
        auto* field = Find<LineField>(p.dialog, c.field);
        ASSERT_NE(field, nullptr);
        const QString before = field->text();
        test::PasteInto(field, Unicode(c.pasted));
        // Refused whole, not filtered: pasting "Ł12" into the user ID must leave the 1 it held,
        // without taking over the digits.
        EXPECT_EQ(field->text(), before);
        field->setText(Unicode(c.pasted));
        Click(p.ok);
        EXPECT_TRUE(p.dialog->isVisible());
        // The refused save leaves the dialog open, so the step has to end it itself.
        Click(p.cancel);
    });
    EXPECT_FALSE(confirmed);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains(QString("\"%1\"").arg(c.label)))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(test::ReadFileBytes(kFile), "1\r\npw\r\n2\r\n");
    // The values must be checked before they are copied to the caller, or a refused save would
    // still change the profile.
    EXPECT_EQ(profile.password, "pw");
}

// The literal "\xC5\x81" is separated from "12" because a hex escape takes in as many hex digits
// as follow, and 1 and 2 would be read as part of it. The "u" of "ukasz" is no hex digit and needs
// no such break.
INSTANTIATE_TEST_SUITE_P(
    Fields, ForeignCharacterTest,
    ::testing::Values(ForeignCase{"UserId", "userIdField", "BenutzerID",
                                  "\xC5\x81"
                                  "12"},
                      ForeignCase{"Password", "passwordField", "Passwort", "\xC5\x81ukasz;anna"},
                      ForeignCase{"ServerNumber", "serverNumberField", "Server-Nummer", "\xE2\x98\xBA"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Layout ----------------------------------------------------------------------

class ProfileFontTest : public ProfileDialogTest, public ::testing::WithParamInterface<double> {};

TEST_P(ProfileFontTest, CutsOffNoTextAtItsOpeningSize) {
    // Set before the dialog is built, so that its opening size is worked out with the scaled font.
    test::ScaledApplicationFont font(GetParam());
    SenderProfile profile{"123456789", "geheim", "3", "Gru\xDF"};
    Run(profile, [](Profile& p) {
        EXPECT_EQ(test::ClippedTexts(p.dialog), std::vector<std::string>());
        // The field shows its one digit in full.
        EXPECT_GE(p.serverNumber->width(),
                  p.serverNumber->fontMetrics().horizontalAdvance(QStringLiteral("00")));
        Click(p.cancel);
    });
}

// Test names may not contain a dot, so 1.5 cannot serve as its own name.
INSTANTIATE_TEST_SUITE_P(Fonts, ProfileFontTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Normal" : "Larger"; });

} // namespace
} // namespace morvane
