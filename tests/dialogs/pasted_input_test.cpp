// What users paste and keep through the real dialogs: a line break pasted
// into a one-line field never splits a record, a character cp1252 cannot
// hold never becomes a reference in a field that is saved or sent, and a
// mail group file too large to load is refused whole and left as it is.
#include "dialog_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "storage/mail_group_file.h"
#include "storage/profile_file.h"

#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <filesystem>

namespace morvane {
namespace {

using test::ClickControl;
using test::PasteInto;
using test::Script;

constexpr const char* kProfile = "qev_config.cfg";
constexpr const char* kGroups = "mailgroup.cfg";

class PastedInputTest : public test::DialogTest {};

TEST_F(PastedInputTest, ProfilePastedWithLineBreaksSavesAndLoadsAsTheDialogHeldIt) {
    SenderProfile profile{"", "", "", "Gru\xDF\r\n"};
    Script script({
        [] {
            // A line break in a digits-only field leaves a space: refused whole.
            PasteInto(kUserIdField, "47\r\n11");
            EXPECT_EQ(GetText(kUserIdField), "");
            PasteInto(kUserIdField, "4711");
            PasteInto(kPasswordField, " geh\r\neim ");
            EXPECT_EQ(GetText(kPasswordField), " geh eim ");
            test::CaretToEnd(kServerNumberField);
            PasteInto(kServerNumberField, "\n");
            EXPECT_EQ(GetText(kServerNumberField), "1");
            ClickControl(kProfileOkButton);
        },
    });
    test::RunProfileDialogOverFile(profile);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(test::ReadBytes(kProfile), "4711\r\n geh eim \r\n1\r\nGru\xDF\r\n");
    const ProfileLoad reloaded = LoadProfile();
    ASSERT_FALSE(reloaded.tooLarge);
    EXPECT_EQ(reloaded.profile.userId, "4711");
    EXPECT_EQ(reloaded.profile.password, " geh eim ");
    EXPECT_EQ(reloaded.profile.serverNumber, "1");
    EXPECT_EQ(reloaded.profile.signature, "Gru\xDF\r\n");
}

TEST_F(PastedInputTest, EntryPastedWithLineBreaksStaysOneRecordOfThreeLines) {
    test::WriteBytes(kGroups, test::kExampleFile);
    Script script({
        [] { ClickControl(kNewEntryButton); },
        [] {
            PasteInto(kNicknameField, "carl\nchen");
            PasteInto(kTribeField, "Wolf\r\nRudel");
            PasteInto(kNoteField, "a\rb\r\n");
            EXPECT_EQ(GetText(kNicknameField), "carl chen");
            ClickControl(kEntryOkButton);
        },
        [] { ClickControl(kMailGroupOkButton); },
    });
    RunMailGroupDialog();
    ASSERT_TRUE(script.Done());
    // Four records of three lines each; the example's " bo " is saved trimmed.
    EXPECT_EQ(test::ReadBytes(kGroups), "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n"
                                        "carl chen\r\nWolf Rudel\r\na b\r\n");
    const MailGroupLoad reloaded = LoadMailGroups();
    ASSERT_EQ(reloaded.rows.size(), 4u);
    EXPECT_EQ(reloaded.rows[3].nickname, "carl chen");
    EXPECT_EQ(reloaded.rows[3].tribe, "Wolf Rudel");
    EXPECT_EQ(reloaded.rows[3].note, "a b");
}

// One field that is saved and must not take a character cp1252 cannot hold.
struct ForeignCase {
    const char* name;
    int field;
    bool inEntryEditor; // else in the profile dialog
    const char* label;  // how the "Fehler" box names the field
    const char* pasted; // UTF-8, holds such a character
};

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

const ForeignCase kForeignCases[] = {
    {"UserId", kUserIdField, false, "BenutzerID",
     "\xC5\x81"
     "12"},
    {"Password", kPasswordField, false, "Passwort", "\xC5\x81ukasz;anna"},
    {"ServerNumber", kServerNumberField, false, "Server-Nummer", "\xE2\x98\xBA"},
    {"Nickname", kNicknameField, true, "Nickname", "\xC5\x81ukasz;anna"},
};

class ForeignCharacter : public PastedInputTest, public ::testing::WithParamInterface<ForeignCase> {};

// Pasting it is refused where it happens; one that gets in some other way
// (here set on the widget itself) stops the save with a box naming the field,
// and the dialog stays open with nothing written.
TEST_P(ForeignCharacter, IsRefusedWhenPastedAndStopsTheSaveWhenItGetsIn) {
    const ForeignCase& c = GetParam();
    const QString pasted = QString::fromUtf8(c.pasted);
    test::WriteBytes(kProfile, "1\r\npw\r\n2\r\n");
    test::WriteBytes(kGroups, test::kExampleFile);
    test::MessageBoxWatcher boxes;
    const int window = c.inEntryEditor ? kEntryEditorDialog : kProfileDialog;
    const int ok = c.inEntryEditor ? kEntryOkButton : kProfileOkButton;
    const int cancel = c.inEntryEditor ? kEntryCancelButton : kProfileCancelButton;
    std::vector<std::function<void()>> steps;
    if (c.inEntryEditor)
        steps.push_back([] { ClickControl(kNewEntryButton); });
    steps.push_back([&] {
        const Text before = GetText(c.field);
        PasteInto(c.field, pasted);
        EXPECT_EQ(GetText(c.field), before);
        test::LineEdit(c.field)->setText(pasted);
        EXPECT_FALSE(HoldsOnlyCp1252(c.field));
        ClickControl(ok);
    });
    steps.push_back([&] {
        EXPECT_TRUE(IsWindowOpen(window));
        ClickControl(cancel);
    });
    if (c.inEntryEditor)
        steps.push_back([] { ClickControl(kMailGroupCancelButton); });
    Script script(std::move(steps));
    SenderProfile profile{"1", "pw", "2", ""};
    if (c.inEntryEditor)
        RunMailGroupDialog();
    else
        test::RunProfileDialogOverFile(profile);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains(QString("\"%1\"").arg(c.label)))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(test::ReadBytes(kProfile), "1\r\npw\r\n2\r\n");
    EXPECT_EQ(test::ReadBytes(kGroups), test::kExampleFile);
    EXPECT_EQ(profile.password, "pw");
}

INSTANTIATE_TEST_SUITE_P(Fields, ForeignCharacter, ::testing::ValuesIn(kForeignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mail group file past what a load takes: refused whole, quickly, with a
// box naming it, and the dialog never opens on it, so it cannot be saved over.
struct OversizedCase {
    const char* name;
    std::uintmax_t nulBytes; // a sparse file of NUL bytes (each a line end)
    std::size_t lineFeeds;   // else a file of this many LF
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
}

class OversizedMailGroups : public PastedInputTest, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedMailGroups, AreRefusedQuicklyAndLeftUnchanged) {
    const OversizedCase& c = GetParam();
    if (c.nulBytes > 0) {
        test::WriteBytes(kGroups, "");
        std::filesystem::resize_file(kGroups, c.nulBytes);
    } else {
        test::WriteBytes(kGroups, std::string(c.lineFeeds, '\n'));
    }
    const auto sizeBefore = std::filesystem::file_size(kGroups);
    const auto timeBefore = std::filesystem::last_write_time(kGroups);
    test::MessageBoxWatcher boxes;
    // Should the dialog open after all, it is noted and closed again, so that
    // the test fails instead of waiting for input that never comes.
    bool dialogOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (IsWindowOpen(kMailGroupDialog)) {
            dialogOpened = true;
            test::RequestClose(kMailGroupDialog);
        }
    });
    closer.start(5);

    const auto start = std::chrono::steady_clock::now();
    RunMailGroupDialog();
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE(dialogOpened);
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("mailgroup.cfg"));
    EXPECT_EQ(std::filesystem::file_size(kGroups), sizeBefore);
    EXPECT_EQ(std::filesystem::last_write_time(kGroups), timeBefore);
    // The box itself is closed by the watcher within a few milliseconds; the
    // rest is a fraction of a second, even on a busy machine.
    EXPECT_LT(took, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Files, OversizedMailGroups,
                         ::testing::Values(OversizedCase{"ThirtyMegabytesOfNul", 30u * 1024 * 1024, 0},
                                           OversizedCase{"MoreEntriesThanTheLimit", 0,
                                                         3 * kMaxMailGroupEntries + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane
