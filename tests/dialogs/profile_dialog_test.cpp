#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/profile_dialog.h"

#include <QLineEdit>
#include <QTest>

namespace morvane {
namespace {

using test::ClickControl;
using test::Script;

constexpr const char* kFile = "qev_config.cfg";

class ProfileDialogTest : public test::DialogTest {};

void ExpectProfile(const SenderProfile& actual, const SenderProfile& expected) {
    EXPECT_EQ(actual.userId, expected.userId);
    EXPECT_EQ(actual.password, expected.password);
    EXPECT_EQ(actual.serverNumber, expected.serverNumber);
    EXPECT_EQ(actual.signature, expected.signature);
}

TEST_F(ProfileDialogTest, ShowsItsControlsAsDescribed) {
    SenderProfile profile{"4711", "pw", "2", "Gru\xDF"};
    Script script({
        [] {
            test::ExpectDialogLayout(
                kProfileDialog, "Konfiguration des Benutzerprofils", {500, 245},
                {
                    {kUserIdField, {10, 25, 100, 20}, "BenutzerID(Nicht Name):", true},
                    {kPasswordField, {10, 70, 200, 20}, "Passwort:", true},
                    {kServerNumberField, {10, 105, 20, 20}, "Server-Nummer (1-?):", true},
                    {kSignatureArea, {10, 150, 480, 60}, "Persönliche Signatur:", true},
                    {kUserIdLabel, {10, 10, 480, 15}, "BenutzerID(Nicht Name):", false},
                    {kPasswordLabel, {10, 55, 480, 15}, "Passwort:", false},
                    {kServerNumberLabel, {10, 90, 480, 15}, "Server-Nummer (1-?):", false},
                    {kSignatureLabel, {10, 135, 480, 15}, "Persönliche Signatur:", false},
                    {kProfileOkButton, {10, 220, 80, 20}, "OK.", true},
                    {kProfileCancelButton, {100, 220, 80, 20}, "Abbruch", true},
                });
            EXPECT_EQ(test::LineEdit(kPasswordField)->echoMode(), QLineEdit::Password);
            EXPECT_FALSE(ControlWidget(kServerNumberField)->hasFocus());
            // Only digits reach the two numeric fields from the keyboard.
            test::CaretToEnd(kUserIdField);
            test::TypeInto(kUserIdField, "a8-");
            test::TypeInto(kServerNumberField, "x");
            EXPECT_EQ(GetText(kUserIdField), "47118");
            EXPECT_EQ(GetText(kServerNumberField), "2");
        },
        [] { ClickControl(kProfileCancelButton); },
    });
    test::RunProfileDialogOverFile(profile);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kProfileDialog));
}

TEST_F(ProfileDialogTest, OkSavesTheFieldsByteForByte) {
    test::WriteBytes(kFile, "1\r\nalt\r\n5\r\nalte Signatur");
    SenderProfile profile{"4711", " geheim ", "3", "Gru\xDF\r\n  Zeile 2 "};
    Script script({
        [] {
            // The fields open with the values as held, spaces and all.
            EXPECT_EQ(GetText(kPasswordField), " geheim ");
            EXPECT_EQ(GetText(kSignatureArea), "Gru\xDF\r\n  Zeile 2 ");
            test::CaretToEnd(kUserIdField);
            test::TypeInto(kUserIdField, "8");
            test::CaretToEnd(kPasswordField);
            test::TypeInto(kPasswordField, QString::fromUtf8("ä "));
            ClickControl(kProfileOkButton);
        },
    });
    test::RunProfileDialogOverFile(profile);
    EXPECT_TRUE(script.Done());
    const SenderProfile expected{"47118", " geheim \xE4 ", "3", "Gru\xDF\r\n  Zeile 2 "};
    ExpectProfile(profile, expected);
    EXPECT_EQ(test::ReadBytes(kFile), "47118\r\n geheim \xE4 \r\n3\r\nGru\xDF\r\n  Zeile 2 ");
    EXPECT_FALSE(IsWindowOpen(kProfileDialog));
}

// --- The server number field -------------------------------------------------------

enum class ServerEdit { None, TypeAtEnd, TypeInFront, Clear, FocusByTab };

struct ServerCase {
    const char* name;
    const char* stored; // the profile's server number when the dialog opens
    const char* shown;  // the field's text at opening
    ServerEdit edit;
    const char* saved; // what "OK." saves
    const char* file;  // the bytes of the profile file after "OK."
};

void PrintTo(const ServerCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerNumberTest : public ProfileDialogTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerNumberTest, KeepsOneCharacter) {
    const ServerCase& c = GetParam();
    SenderProfile profile{"", "", c.stored, ""};
    Script script({
        [&c] {
            EXPECT_EQ(GetText(kServerNumberField), c.shown);
            switch (c.edit) {
            case ServerEdit::None:
                break;
            case ServerEdit::TypeAtEnd:
                test::CaretToEnd(kServerNumberField);
                test::TypeInto(kServerNumberField, "2");
                break;
            case ServerEdit::TypeInFront:
                test::CaretToStart(kServerNumberField);
                test::TypeInto(kServerNumberField, "2");
                break;
            case ServerEdit::Clear:
                test::ClearByKeys(kServerNumberField);
                break;
            case ServerEdit::FocusByTab:
                SetFocus(kPasswordField);
                QTest::keyClick(ControlWidget(kPasswordField), Qt::Key_Tab);
                EXPECT_TRUE(ControlWidget(kServerNumberField)->hasFocus());
                break;
            }
        },
        [&c] {
            EXPECT_EQ(GetText(kServerNumberField), c.saved);
            ClickControl(kProfileOkButton);
        },
    });
    test::RunProfileDialogOverFile(profile);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(profile.serverNumber, c.saved);
    EXPECT_EQ(test::ReadBytes(kFile), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ServerNumberTest,
    ::testing::Values(
        ServerCase{"EmptyOpensAsOne", "", "1", ServerEdit::None, "1", "\r\n\r\n1\r\n"},
        ServerCase{"SpacesOpenAsOne", "   ", "1", ServerEdit::None, "1", "\r\n\r\n1\r\n"},
        ServerCase{"DigitAfterIsDropped", "1", "1", ServerEdit::TypeAtEnd, "1", "\r\n\r\n1\r\n"},
        ServerCase{"DigitInFrontWins", "1", "1", ServerEdit::TypeInFront, "2", "\r\n\r\n2\r\n"},
        ServerCase{"EmptiedFieldSavesEmpty", "1", "1", ServerEdit::Clear, "", "\r\n\r\n\r\n"},
        ServerCase{"LongNumberUntouchedIsKept", "12", "12", ServerEdit::None, "12", "\r\n\r\n12\r\n"},
        ServerCase{"FirstFocusCutsToFirstNonBlank", " 34", " 34", ServerEdit::FocusByTab, "3",
                   "\r\n\r\n3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Leaving without "OK." ---------------------------------------------------------

struct LeaveCase {
    const char* name;
    bool fileBefore;
    bool byCloseRequest; // otherwise "Abbruch"
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LeaveProfileTest : public ProfileDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveProfileTest, ChangesNothingButTheDefaultServerNumber) {
    const LeaveCase& c = GetParam();
    const std::string before = "7\r\nalt\r\n\r\nSig";
    if (c.fileBefore)
        test::WriteBytes(kFile, before);
    SenderProfile profile{"7", "alt", "", "Sig"};
    Script script({
        [] {
            test::TypeInto(kUserIdField, "9");
            test::TypeInto(kPasswordField, "neu");
            test::TypeInto(kSignatureArea, "x");
            test::ClearByKeys(kServerNumberField);
        },
        [&c] {
            if (c.byCloseRequest)
                test::RequestClose(kProfileDialog);
            else
                ClickControl(kProfileCancelButton);
        },
    });
    test::RunProfileDialogOverFile(profile);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kProfileDialog));
    ExpectProfile(profile, {"7", "alt", "1", "Sig"});
    EXPECT_EQ(test::FileExists(kFile), c.fileBefore);
    if (c.fileBefore) {
        EXPECT_EQ(test::ReadBytes(kFile), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LeaveProfileTest,
                         ::testing::Values(LeaveCase{"CancelWithFile", true, false},
                                           LeaveCase{"CloseRequestWithoutFile", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A save that fails ------------------------------------------------------------------

TEST_F(ProfileDialogTest, FailedSaveIsReportedAndKeepsTheNewValues) {
    // A folder in the file's place cannot be replaced, whoever runs the test.
    std::filesystem::create_directory(kFile);
    test::MessageBoxWatcher boxes;
    SenderProfile profile;
    Script script({
        [] {
            test::TypeInto(kUserIdField, "42");
            ClickControl(kProfileOkButton);
        },
    });
    test::RunProfileDialogOverFile(profile);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kProfileDialog));
    ExpectProfile(profile, {"42", "", "1", ""});
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("qev_config.cfg")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(kFile));
}

} // namespace
} // namespace morvane
