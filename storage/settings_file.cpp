/*
 * Turns the settings into "key=value" lines and back. Loading reads the file whole, up to a size
 * limit, and ParseSettings lays its lines over the defaults; one malformed line rejects the whole
 * file. Saving builds the complete image first and hands it over in one call. Both directions
 * share the key constants, so a renamed key is no longer recognised in files already written.
 */
#include "storage/settings_file.h"

#include "storage/line_file.h"
#include "storage/line_reader.h"
#include "storage/whole_file.h"

#include <charconv>
#include <string>

namespace morvane {
namespace {

constexpr std::string_view kWidthKey = "window_width";
constexpr std::string_view kHeightKey = "window_height";
constexpr std::string_view kMaximizedKey = "window_maximized";
constexpr std::string_view kSpellCheckingKey = "spell_checking";
constexpr std::string_view kMailGroupWidthKey = "mail_group_width";
constexpr std::string_view kMailGroupHeightKey = "mail_group_height";
constexpr std::string_view kSentMessagesWidthKey = "sent_messages_width";
constexpr std::string_view kSentMessagesHeightKey = "sent_messages_height";

// The sizes, each with where it goes.
struct ExtentKey {
    std::string_view key;
    // A pointer to member, so that one branch of ParseSettings can store any of the sizes.
    int ProgramSettings::*extent;
};
constexpr ExtentKey kExtentKeys[] = {
    {kWidthKey, &ProgramSettings::windowWidth},
    {kHeightKey, &ProgramSettings::windowHeight},
    {kMailGroupWidthKey, &ProgramSettings::mailGroupDialogWidth},
    {kMailGroupHeightKey, &ProgramSettings::mailGroupDialogHeight},
    {kSentMessagesWidthKey, &ProgramSettings::sentMessagesDialogWidth},
    {kSentMessagesHeightKey, &ProgramSettings::sentMessagesDialogHeight},
};

// Null means the key is not a size; ParseSettings then tries it as a switch.
const ExtentKey* FindExtentKey(std::string_view key) {
    for (const ExtentKey& entry : kExtentKeys)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Takes a whole decimal number from 1 to kMaxWindowExtent. " 640 " gives 640; "640px" fails
// because parsing stops at the "p", before the end, and "0" fails the range. A number too large
// for int comes back as an error.
std::optional<int> Extent(std::string_view value) {
    const Text trimmed = TrimSpaces(value);
    int number = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, number);
    if (trimmed.empty() || error != std::errc() || stop != end || number < 1 || number > kMaxWindowExtent)
        return std::nullopt;
    return number;
}

std::optional<bool> Switch(std::string_view value) {
    const Text trimmed = TrimSpaces(value);
    if (trimmed == "0")
        return false;
    if (trimmed == "1")
        return true;
    return std::nullopt;
}

} // namespace

// Empty input yields the defaults. When a key is repeated, its last line counts.
std::optional<ProgramSettings> ParseSettings(std::string_view bytes) {
    ProgramSettings settings;
    LineReader lines(bytes);
    while (!lines.AtEnd()) {
        const Text line = lines.ReadLine();
        if (TrimSpaces(line).empty())
            continue;
        // Only the first "=" splits the line; any further one belongs to the value.
        const std::size_t equals = line.find('=');
        if (equals == Text::npos)
            return std::nullopt;
        const Text key = TrimSpaces(std::string_view(line).substr(0, equals));
        const std::string_view value = std::string_view(line).substr(equals + 1);
        // A key that matches neither branch is passed over with its value unchecked, so an unknown
        // setting does not reject the file. The next save leaves it out.
        if (const ExtentKey* sized = FindExtentKey(key)) {
            const std::optional<int> extent = Extent(value);
            if (!extent)
                return std::nullopt;
            settings.*(sized->extent) = *extent;
        } else if (key == kMaximizedKey || key == kSpellCheckingKey) {
            const std::optional<bool> on = Switch(value);
            if (!on)
                return std::nullopt;
            (key == kMaximizedKey ? settings.windowMaximized : settings.spellChecking) = *on;
        }
    }
    return settings;
}

FileImage SettingsFileImage(const ProgramSettings& settings) {
    const auto line = [](std::string_view key, const std::string& value) {
        return Text(key) + "=" + value + Text(kCrLf);
    };
    FileImage image;
    // Width and height go out together or not at all. A 0 must not be written: Extent refuses it,
    // and the next load would then reject every other setting too.
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        image.bytes += line(kWidthKey, std::to_string(settings.windowWidth));
        image.bytes += line(kHeightKey, std::to_string(settings.windowHeight));
    }
    image.bytes += line(kMaximizedKey, settings.windowMaximized ? "1" : "0");
    image.bytes += line(kSpellCheckingKey, settings.spellChecking ? "1" : "0");
    // The dialogs' sizes come after the older keys, each pair only when known.
    const auto size = [&](std::string_view widthKey, int width, std::string_view heightKey, int height) {
        if (width > 0 && height > 0) {
            image.bytes += line(widthKey, std::to_string(width));
            image.bytes += line(heightKey, std::to_string(height));
        }
    };
    size(kMailGroupWidthKey, settings.mailGroupDialogWidth, kMailGroupHeightKey,
         settings.mailGroupDialogHeight);
    size(kSentMessagesWidthKey, settings.sentMessagesDialogWidth, kSentMessagesHeightKey,
         settings.sentMessagesDialogHeight);
    return image;
}

// The flag is true when the file was too large or did not parse. Any other failure to read gives
// the defaults with the flag false.
SettingsLoad LoadSettings() {
    FileContent file = ReadWholeFile(kSettingsFileName, kMaxSettingsFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return {{}, true};
    if (file.status != FileReadStatus::Read)
        return {};
    std::optional<ProgramSettings> settings = ParseSettings(file.bytes);
    if (!settings)
        return {{}, true};
    return {*settings, false};
}

SaveResult SaveSettings(const ProgramSettings& settings) {
    return SaveFileImage(kSettingsFileName, SettingsFileImage(settings), /*ownerOnly=*/false);
}

} // namespace morvane
