// The settings file: what the program remembers of its own state from one
// run to the next (the sizes of the main window and of the two table
// dialogs, spell checking on or off).
//
// One setting per line, "key=value", each line ended by CR LF when written;
// read by the line rule of LineReader. Lines with a key the program does not
// know are skipped (a later version may write more); a line without "=" or
// with a value out of range makes the whole file refused, so that nothing is
// taken from a file that is something else.
#pragma once

#include "storage/save_result.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kSettingsFileName = "settings.cfg";

// A larger file is refused whole: the settings take a few dozen bytes.
inline constexpr std::size_t kMaxSettingsFileBytes = 4096;
// Window sizes beyond this are no screen's.
inline constexpr int kMaxWindowExtent = 100'000;

struct ProgramSettings {
    int windowWidth = 0; // 0: the window's own size
    int windowHeight = 0;
    bool windowMaximized = false;
    bool spellChecking = true;
    int mailGroupDialogWidth = 0; // 0: the dialog's own size
    int mailGroupDialogHeight = 0;
    int sentMessagesDialogWidth = 0;
    int sentMessagesDialogHeight = 0;

    bool operator==(const ProgramSettings&) const = default;
};

struct SettingsLoad {
    ProgramSettings settings;
    bool refused = false; // too large or not a settings file: defaults, file untouched
};

// The settings the bytes hold, missing ones at their defaults; none when a
// line is not "key=value" or a known key has a bad value (sizes are 1 to
// kMaxWindowExtent, with spaces around allowed; switches are "0" or "1").
std::optional<ProgramSettings> ParseSettings(std::string_view bytes);

// Every setting, one line each. A size of 0 (not known) is left out.
FileImage SettingsFileImage(const ProgramSettings& settings);

// Never fails: a missing file gives the defaults; a file larger than
// kMaxSettingsFileBytes or one ParseSettings refuses is refused whole and
// left as it is.
SettingsLoad LoadSettings();

// Replaces the file with the settings, whole or not at all.
[[nodiscard]] SaveResult SaveSettings(const ProgramSettings& settings);

} // namespace morvane
