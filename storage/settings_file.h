// The settings file: what the program remembers of its own state from one
// run to the next (where and how large the main window and the two table
// dialogs were, spell checking on or off, the preview shown or hidden), as a
// QSettings INI file.
//
// The file is refused whole, and left as it is, when it is no regular file
// or too large (found out before a byte of it is read: QSettings would read
// a device for ever and a huge file whole), when QSettings finds it damaged,
// or when a value the program knows is of the wrong kind; keys it does not
// know are kept (a later version may write more). While there is no such
// file, the one earlier versions wrote (settings.cfg) is taken over.
#pragma once

#include "storage/old_settings_file.h"
#include "storage/save_result.h"

#include <QByteArray>

#include <optional>
#include <string_view>

namespace morvane {

// Lies in the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.ini";

// A larger file is refused whole: the settings take about a kilobyte.
inline constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

struct ProgramSettings {
    // From saveGeometry(); empty when none was kept.
    QByteArray mainWindowGeometry;
    QByteArray mailGroupDialogGeometry;
    QByteArray sentMessagesDialogGeometry;
    bool spellChecking = true;
    bool preview = false; // the preview beside the message is shown

    bool operator==(const ProgramSettings&) const = default;
};

enum class SettingsRefusal {
    None,
    SettingsFile,    // kSettingsFileName: left as it is, never to be written over in this run
    OldSettingsFile, // kOldSettingsFileName: left as it is
};

struct SettingsLoad {
    ProgramSettings settings; // the defaults where refused
    SettingsRefusal refused = SettingsRefusal::None;
    // No settings file yet: what the old one held, its spell checking
    // already in `settings`. The first save takes it over.
    std::optional<OldSettings> takenOver;
};

// Never fails: a missing file (and no old one) gives the defaults.
SettingsLoad LoadSettings();

// Writes the settings into the file, keeping the keys the program does not
// know, whole or not at all; a failure carries the reason.
[[nodiscard]] SaveResult SaveSettings(const ProgramSettings& settings);

} // namespace morvane
