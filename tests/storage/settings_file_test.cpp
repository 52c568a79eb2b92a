/*
 * Checks how program settings turn into text and back, first in memory and then through a real
 * file. The parsing test feeds byte strings straight to ParseSettings. The folder tests go through
 * SaveSettings and LoadSettings, and look at the raw bytes in between, so that a mistake made
 * alike in writing and reading still shows. A size of 0 stands for "not known" throughout: it is
 * never written, and it is refused when read.
 */
#include "storage/settings_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

struct ParseCase {
    const char* name;
    // A std::string rather than a char pointer, so that the binary case can carry its zero bytes.
    std::string bytes;
    // Not the same as the defaults: empty input is accepted and gives the defaults, while a bad
    // value under a known key gives no settings at all.
    std::optional<ProgramSettings> expected; // none: refused
};

TEST(SettingsFile, ParsesWhatItKnowsAndRefusesWhatIsNoSettingsFile) {
    const ProgramSettings defaults;
    const ParseCase cases[] = {
        {"Empty", "", defaults},
        {"All", "window_width=800\r\nwindow_height=600\r\nwindow_maximized=1\r\nspell_checking=0\r\n",
         ProgramSettings{800, 600, true, false}},
        {"LfAndSpaces", " window_width = 700 \nspell_checking=1\n\n", ProgramSettings{700, 0, false, true}},
        {"UnknownKeySkipped", "colour=blue\r\nwindow_height=555", ProgramSettings{0, 555, false, true}},
        {"LastOneCounts", "window_width=600\r\nwindow_width=900\r\n", ProgramSettings{900, 0, false, true}},
        {"NoEquals", "window_width 800\r\n", std::nullopt},
        {"ZeroWidth", "window_width=0\r\n", std::nullopt},
        {"HugeWidth", "window_width=100001\r\n", std::nullopt},
        {"Overflow", "window_height=99999999999999999999\r\n", std::nullopt},
        {"NotANumber", "window_height=12px\r\n", std::nullopt},
        {"SwitchNotZeroOrOne", "spell_checking=ja\r\n", std::nullopt},
        {"Binary", "\x89PNG\r\n\x1a\n\0\0"s, std::nullopt},
        {"DialogSizes",
         "mail_group_width=640\r\nmail_group_height=480\r\nsent_messages_width=900\r\n"
         "sent_messages_height= 700 \r\n",
         ProgramSettings{0, 0, false, true, 640, 480, 900, 700}},
        {"DialogSizeAlone", "sent_messages_height=333\r\n", ProgramSettings{0, 0, false, true, 0, 0, 0, 333}},
        {"ZeroDialogWidth", "mail_group_width=0\r\n", std::nullopt},
        {"HugeDialogHeight", "sent_messages_height=100001\r\n", std::nullopt},
        {"DialogSizeNotANumber", "mail_group_height=gross\r\n", std::nullopt},
    };
    // The name is printed on failure, and the remaining cases still run.
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseSettings(c.bytes), c.expected) << c.name;
}

// The tests below write and delete the settings file by its bare name, so they need a folder of
// their own.
class SettingsFileInFolder : public InTempFolder {};

TEST_F(SettingsFileInFolder, SavedSettingsLoadAsTheyWere) {
    const ProgramSettings saved{1024, 700, true, false};
    ASSERT_TRUE(SaveSettings(saved).ok);
    const SettingsLoad loaded = LoadSettings();
    EXPECT_FALSE(loaded.refused);
    EXPECT_EQ(loaded.settings, saved);
    // A size not known yet is left out rather than written as 0.
    ASSERT_TRUE(SaveSettings(ProgramSettings{}).ok);
    EXPECT_EQ(ReadBytes(std::string(kSettingsFileName)), "window_maximized=0\r\nspell_checking=1\r\n");
    // The first save's 1024 and 700 must be gone by now, since the second save replaces the file
    // as a whole.
    EXPECT_EQ(LoadSettings().settings, ProgramSettings{});
}

// The dialogs' sizes follow the older keys, so that an older version reads
// the file as before and skips them; a pair is written only when known.
TEST_F(SettingsFileInFolder, DialogSizesAreWrittenAfterTheOlderKeysAndLoadAsTheyWere) {
    const ProgramSettings saved{720, 610, false, true, 640, 480, 900, 700};
    ASSERT_TRUE(SaveSettings(saved).ok);
    EXPECT_EQ(ReadBytes(std::string(kSettingsFileName)),
              "window_width=720\r\nwindow_height=610\r\nwindow_maximized=0\r\nspell_checking=1\r\n"
              "mail_group_width=640\r\nmail_group_height=480\r\n"
              "sent_messages_width=900\r\nsent_messages_height=700\r\n");
    EXPECT_EQ(LoadSettings().settings, saved);

    // Only the sent messages pair is known here, so the window and mail group pairs must both be
    // missing from the file and load as 0 again.
    const ProgramSettings onlySent{0, 0, true, false, 0, 0, 800, 650};
    ASSERT_TRUE(SaveSettings(onlySent).ok);
    EXPECT_EQ(
        ReadBytes(std::string(kSettingsFileName)),
        "window_maximized=1\r\nspell_checking=0\r\nsent_messages_width=800\r\nsent_messages_height=650\r\n");
    EXPECT_EQ(LoadSettings().settings, onlySent);
}

TEST_F(SettingsFileInFolder, RefusedFileGivesDefaultsAndStaysAsItIs) {
    const std::string file(kSettingsFileName);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Garbage", "spell_checking=vielleicht\r\n"},
        {"TooLarge", "spell_checking=0\r\n" + std::string(kMaxSettingsFileBytes, ' ')},
    };
    // The large case starts with a line the parser accepts and exceeds the limit by that line's 18
    // bytes, so its size is what gets it refused.
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        const SettingsLoad loaded = LoadSettings();
        EXPECT_TRUE(loaded.refused) << c.name;
        EXPECT_EQ(loaded.settings, ProgramSettings{}) << c.name;
        // Read after the load, to show that refusing a file doesn't overwrite it with defaults.
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.name;
    }
    // A missing file is no refusal.
    std::filesystem::remove(file);
    EXPECT_FALSE(LoadSettings().refused);
}

} // namespace
} // namespace morvane
