/*
 * Checks what a save and a load do to the settings file, which contents are refused, and how
 * values come over from the older file. Each test runs in a fresh working folder, so the bare file
 * names belong to that test alone. The tests put exact bytes in place, call LoadSettings or
 * SaveSettings, and compare the result, the bytes on disk and often the whole folder listing. Two
 * tables feed the parameterized suites, one for refused settings files and one for old files,
 * where a case without an expected value means refusal.
 */
#include "storage/settings_file.h"

#include "temp_folder.h"
#include "tests/support/small_disk.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::FolderEntries;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kFile(kSettingsFileName);
const std::string kOldFile(kOldSettingsFileName);

// Every byte value, as a geometry never is: what QSettings must carry.
QByteArray AllBytes() {
    QByteArray bytes;
    // The counter is an int because a char could never reach 256, and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Read by Qt itself, as another program (or a later version) would.
QVariant ValueInFile(const QString& key) {
    // A missing key gives an invalid QVariant, whose text is empty, so it cannot pass for "true"
    // or "false" in the checks.
    return QSettings(QString::fromStdString(kFile), QSettings::IniFormat).value(key);
}

class SettingsFileInFolder : public InTempFolder {};

TEST_F(SettingsFileInFolder, SavedSettingsLoadAsTheyWereAndLeaveNothingElse) {
    // The length 6 is spelled out because the bytes begin with a zero, where a plain C string
    // would end. The second field stays empty, so a known and an unknown value go through the same
    // save.
    const ProgramSettings saved{AllBytes(), {}, QByteArray("\0\x01sent", 6), false};
    ASSERT_TRUE(SaveSettings(saved).ok);
    const SettingsLoad loaded = LoadSettings();
    EXPECT_EQ(loaded.refused, SettingsRefusal::None);
    EXPECT_FALSE(loaded.takenOver);
    EXPECT_EQ(loaded.settings, saved);
    EXPECT_EQ(ValueInFile("spellChecking").toString(), "false");
    EXPECT_EQ(ValueInFile("MainWindow/geometry").toByteArray(), AllBytes());
    // The whole listing is compared, so a temporary file left by the save would show up as a
    // second name.
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kFile});

    // A geometry no longer known is taken out rather than written empty.
    ASSERT_TRUE(SaveSettings(ProgramSettings{}).ok);
    EXPECT_EQ(LoadSettings().settings, ProgramSettings{});
    // The raw bytes are searched because a null and an empty QByteArray compare equal: the loaded
    // settings alone could not tell a removed key from one written empty.
    EXPECT_EQ(ReadBytes(kFile).find("geometry"), std::string::npos) << ReadBytes(kFile);
    EXPECT_EQ(ValueInFile("spellChecking").toString(), "true");
}

TEST_F(SettingsFileInFolder, KeysItDoesNotKnowAreKept) {
    // QSettings names keys under [General] without a prefix and those of other sections with one,
    // hence "laterSwitch" but "Later/thing" below. One unknown key sits in each kind of section.
    WriteBytes(kFile, "[General]\nspellChecking=true\nlaterSwitch=7\n\n[Later]\nthing=Burg\n");
    ASSERT_EQ(LoadSettings().refused, SettingsRefusal::None);
    ASSERT_TRUE(SaveSettings({QByteArray("window"), {}, {}, false}).ok);
    EXPECT_EQ(ValueInFile("laterSwitch").toString(), "7");
    EXPECT_EQ(ValueInFile("Later/thing").toString(), "Burg");
    EXPECT_EQ(LoadSettings().settings, (ProgramSettings{QByteArray("window"), {}, {}, false}));
}

// One way the settings file can be unusable; make runs in the test's own folder after the old file
// was written.
struct RefusedCase {
    const char* name;
    std::function<void()> make; // puts the file in place
    // True when the bytes can be read back for comparison. Opening a pipe for that would block,
    // and a folder or a dangling link has no bytes to compare.
    bool regularFile;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the object's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

void Write(const std::string& bytes) {
    WriteBytes(kFile, bytes);
}

class RefusedSettingsFile : public InTempFolder, public ::testing::WithParamInterface<RefusedCase> {};

// Refused whole, left as it is, and the old file is not taken over instead.
TEST_P(RefusedSettingsFile, GivesTheDefaultsAndStaysAsItIs) {
    const RefusedCase& c = GetParam();
    // The old file is valid and differs from the defaults, so falling back to it would show both
    // in takenOver and in spellChecking.
    WriteBytes(kOldFile, "spell_checking=0\r\n");
    c.make();
    const std::string before = c.regularFile ? ReadBytes(kFile) : std::string();
    const SettingsLoad loaded = LoadSettings();
    EXPECT_EQ(loaded.refused, SettingsRefusal::SettingsFile);
    EXPECT_EQ(loaded.settings, ProgramSettings{});
    EXPECT_FALSE(loaded.takenOver);
    if (c.regularFile) {
        EXPECT_EQ(ReadBytes(kFile), before);
    }
}

// TooLarge puts as many spaces as the limit behind a valid line, in a comment line, so the total
// exceeds the limit while the content gives no other ground for refusal. Binary uses the s suffix
// to keep its two trailing zero bytes, which a plain literal would lose on conversion. The last
// argument turns each case's name into part of the test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSettingsFile,
    ::testing::Values(
        RefusedCase{"TooLarge",
                    [] { Write("spellChecking=false\n;" + std::string(kMaxSettingsFileBytes, ' ') + "\n"); },
                    true},
        RefusedCase{"Folder", [] { std::filesystem::create_directory(kFile); }, false},
        // Would hold QSettings' read until something writes into it.
        RefusedCase{"Pipe", [] { ASSERT_EQ(::mkfifo(kFile.c_str(), 0600), 0); }, false},
        RefusedCase{"LinkToNothing", [] { std::filesystem::create_symlink("weg.ini", kFile); }, false},
        RefusedCase{"LineWithoutEquals", [] { Write("[General]\nspellChecking=false\nFenster gross\n"); },
                    true},
        RefusedCase{"SwitchNotTrueOrFalse", [] { Write("[General]\nspellChecking=vielleicht\n"); }, true},
        RefusedCase{"GeometryNotBytes", [] { Write("[MainWindow]\ngeometry=800x600\n"); }, true},
        RefusedCase{"Binary", [] { Write("\x89PNG\r\n\x1a\n\0\0"s); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileInFolder, AFileThatGrewTooLargeIsNotReplaced) {
    // The value alone is as long as the limit, so the section and key in front of it push the file
    // over. Its syntax is valid, which leaves the size as the only reason for the save to fail.
    const std::string large = "[Later]\nthing=" + std::string(kMaxSettingsFileBytes, 'x') + "\n";
    Write(large);
    const SaveResult saved = SaveSettings(ProgramSettings{});
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(kFile), large);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kFile});
}

// On a full disk the save fails with the system's reason; the old file stays
// whole and nothing of the save is left.
TEST_F(SettingsFileInFolder, OnAFullDiskASaveFailsWithTheReasonAndLeavesTheOldFile) {
    test_support::SmallDisk disk(Folder() / "klein", "256k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Failure();
    // The storage code uses the current folder, so entering the small disk is what makes the saves
    // land there. The first save has to come before the disk is filled.
    std::filesystem::current_path(disk.Path());
    ASSERT_TRUE(SaveSettings({QByteArray("alt"), {}, {}, false}).ok);
    const std::string old = ReadBytes(kFile);
    ASSERT_TRUE(disk.Fill());

    // The new geometry is 4096 bytes against three in the old file, so the save needs room that
    // the full disk lacks.
    const SaveResult saved = SaveSettings({QByteArray(4096, 'g'), {}, {}, true});
    // The listing is taken while the small disk is still the current folder, and before Free
    // changes what lies on it. The checks wait until the process has left the disk, because a file
    // system holding a working directory cannot normally be unmounted.
    const std::set<std::string> left = FolderEntries();
    disk.Free();
    std::filesystem::current_path(Folder());

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(disk.Path() / kFile), old);
    EXPECT_EQ(left, (std::set<std::string>{kFile, ".fuellung"}));
}

// --- settings.cfg, taken over -----------------------------------------------

struct OldCase {
    const char* name;
    std::string bytes;
    std::optional<OldSettings> expected; // none: refused
};

void PrintTo(const OldCase& c, std::ostream* os) {
    *os << c.name;
}

class OldSettingsTakeover : public InTempFolder, public ::testing::WithParamInterface<OldCase> {};

TEST_P(OldSettingsTakeover, TakesWhatItKnowsAndRefusesWhatIsNoSettingsFile) {
    const OldCase& c = GetParam();
    WriteBytes(kOldFile, c.bytes);
    const SettingsLoad loaded = LoadSettings();
    // Both sides are optionals: a refused file must give no value at all, not a set of defaults.
    EXPECT_EQ(loaded.takenOver, c.expected);
    EXPECT_EQ(loaded.refused, c.expected ? SettingsRefusal::None : SettingsRefusal::OldSettingsFile);
    EXPECT_EQ(loaded.settings.spellChecking, c.expected ? c.expected->spellChecking : true);
    // Loading only reads: the old file keeps its bytes, and no new settings file appears until
    // something is saved.
    EXPECT_EQ(ReadBytes(kOldFile), c.bytes);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kOldFile});
}

// An empty old file is accepted and yields exactly these values; it is not treated as damaged.
const OldSettings kOldDefaults;

// The fields run window width, height, maximized, spell checking, then width and height of the
// mail group and sent messages dialogs; 0 is a size the file did not give. So
// "sent_messages_height=333" alone fills only the eighth field. A repeated key overwrites, 600
// then 900 giving 900, while a written 0 or 100001 refuses the whole file. CR LF, LF and CR alone
// each end a line.
INSTANTIATE_TEST_SUITE_P(
    Bytes, OldSettingsTakeover,
    ::testing::Values(
        OldCase{"Empty", "", kOldDefaults},
        OldCase{"All", "window_width=800\r\nwindow_height=600\r\nwindow_maximized=1\r\nspell_checking=0\r\n",
                OldSettings{800, 600, true, false}},
        OldCase{"LfAndSpaces", " window_width = 700 \nspell_checking=1\n\n",
                OldSettings{700, 0, false, true}},
        OldCase{"CrOnly", "window_height=555\rspell_checking=0\r", OldSettings{0, 555, false, false}},
        OldCase{"UnknownKeySkipped", "colour=blue\r\nwindow_height=555", OldSettings{0, 555, false, true}},
        OldCase{"LastOneCounts", "window_width=600\r\nwindow_width=900\r\n",
                OldSettings{900, 0, false, true}},
        OldCase{"NoEquals", "window_width 800\r\n", std::nullopt},
        OldCase{"ZeroWidth", "window_width=0\r\n", std::nullopt},
        OldCase{"HugeWidth", "window_width=100001\r\n", std::nullopt},
        OldCase{"Overflow", "window_height=99999999999999999999\r\n", std::nullopt},
        OldCase{"NotANumber", "window_height=12px\r\n", std::nullopt},
        OldCase{"TwoNumbers", "window_height=12,13\r\n", std::nullopt},
        OldCase{"SwitchNotZeroOrOne", "spell_checking=ja\r\n", std::nullopt},
        OldCase{"Binary", "\x89PNG\r\n\x1a\n\0\0"s, std::nullopt},
        OldCase{"DialogSizes",
                "mail_group_width=640\r\nmail_group_height=480\r\nsent_messages_width=900\r\n"
                "sent_messages_height= 700 \r\n",
                OldSettings{0, 0, false, true, 640, 480, 900, 700}},
        OldCase{"DialogSizeAlone", "sent_messages_height=333\r\n",
                OldSettings{0, 0, false, true, 0, 0, 0, 333}},
        OldCase{"ZeroDialogWidth", "mail_group_width=0\r\n", std::nullopt},
        OldCase{"HugeDialogHeight", "sent_messages_height=100001\r\n", std::nullopt},
        OldCase{"DialogSizeNotANumber", "mail_group_height=gross\r\n", std::nullopt},
        OldCase{"TooLarge", "spell_checking=0\r\n" + std::string(kMaxOldSettingsFileBytes, ' '),
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileInFolder, AnOldFileThatIsNoFileIsRefused) {
    // A folder under the old name counts as something present but unusable, which differs from
    // having no old file.
    std::filesystem::create_directory(kOldFile);
    const SettingsLoad loaded = LoadSettings();
    EXPECT_EQ(loaded.refused, SettingsRefusal::OldSettingsFile);
    EXPECT_FALSE(loaded.takenOver);
}

// Once the settings file is there, the old one is read no more, whatever
// it holds.
TEST_F(SettingsFileInFolder, TheOldFileIsNotReadOnceTheSettingsFileIsThere) {
    // The first content would be refused if it were read and the second would be taken over, so
    // reading the old file shows up either way.
    for (const std::string old : {"window_width=riesig\r\n", "window_width=900\r\nspell_checking=0\r\n"}) {
        WriteBytes(kOldFile, old);
        ASSERT_TRUE(SaveSettings(ProgramSettings{}).ok);
        const SettingsLoad loaded = LoadSettings();
        EXPECT_EQ(loaded.refused, SettingsRefusal::None) << old;
        EXPECT_FALSE(loaded.takenOver) << old;
        EXPECT_EQ(loaded.settings, ProgramSettings{}) << old;
        // Removed so that the next round again starts with only the old file and its save creates
        // the settings file anew.
        std::filesystem::remove(kFile);
    }
}

} // namespace
} // namespace morvane
