// settings.cfg, where earlier versions kept the settings: one "key=value"
// line each (window_width, window_height, window_maximized, spell_checking,
// mail_group_width, mail_group_height, sent_messages_width,
// sent_messages_height). Read only while there is no settings file of the
// present kind, whose first save takes its values over; never written.
//
// Keys the program does not know are skipped; a line without "=" or a known
// key with a value out of range makes the whole file refused, so that
// nothing is taken from a file that is something else.
#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace morvane {

// Lies in the data folder.
inline constexpr std::string_view kOldSettingsFileName = "settings.cfg";

// A larger file is refused whole: the settings took a few dozen bytes.
inline constexpr qint64 kMaxOldSettingsFileBytes = 4096;
// Sizes are 1 to this; window sizes beyond it are no screen's.
inline constexpr int kMaxWindowExtent = 100'000;

struct OldSettings {
    int windowWidth = 0; // 0: the window's own size
    int windowHeight = 0;
    bool windowMaximized = false;
    bool spellChecking = true;
    int mailGroupDialogWidth = 0; // 0: the dialog's own size
    int mailGroupDialogHeight = 0;
    int sentMessagesDialogWidth = 0;
    int sentMessagesDialogHeight = 0;

    bool operator==(const OldSettings&) const = default;
};

struct OldSettingsLoad {
    std::optional<OldSettings> settings; // none: missing or refused
    bool refused = false;                // no regular file, too large or no settings file: left as it is
};

// Sizes are whole numbers, spaces around them allowed; switches are "0" or
// "1". The file is refused before a byte of it is read when it is no
// regular file or larger than kMaxOldSettingsFileBytes.
OldSettingsLoad LoadOldSettings();

} // namespace morvane
