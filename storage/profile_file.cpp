#include "storage/profile_file.h"

#include "storage/line_reader.h"
#include "storage/save_file.h"
#include "storage/whole_file.h"

namespace morvane {
namespace {

// True when every CR is followed by an LF and every LF follows a CR, and no
// NUL is held: the only line breaks the reader gives back unchanged.
bool HoldsOnlyCrLfBreaks(std::string_view value) {
    // Each half of a pair checks its neighbour, with the index tested first: "a\r\nb" passes,
    // while a CR as last byte or an LF as first fails.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\0' || (c == '\r' && (i + 1 == value.size() || value[i + 1] != '\n')) ||
            (c == '\n' && (i == 0 || value[i - 1] != '\r')))
            return false;
    }
    return true;
}

SaveResult Refusal(std::string_view field, std::string_view problem) {
    return SaveResult{false, "Das Feld \"" + Text(field) + "\" " + Text(problem)};
}

} // namespace

std::optional<SenderProfile> ParseProfile(std::string_view bytes) {
    LineReader lines(bytes);
    SenderProfile profile;
    profile.userId = TrimSpaces(lines.ReadLine());
    profile.password = lines.ReadLine();
    profile.serverNumber = TrimSpaces(lines.ReadLine());
    // A break is added only where the line had one, so "A\nB" becomes "A\r\nB" with no break at
    // its end.
    while (!lines.AtEnd()) {
        profile.signature += lines.ReadLine();
        if (lines.LastLineEnded())
            profile.signature += kCrLf;
    }
    // Measured after the breaks are made CR LF, which can double them: a signature of 40,000 lone
    // LFs grows to 80,000 bytes and is refused.
    for (const Text* value :
         {&profile.userId, &profile.password, &profile.serverNumber, &profile.signature}) {
        if (value->size() > kMaxProfileValueBytes)
            return std::nullopt;
    }
    return profile;
}

FileImage ProfileFileImage(const SenderProfile& profile) {
    const struct {
        const Text& value;
        std::string_view field;
    } lines[] = {{profile.userId, "BenutzerID"},
                 {profile.password, "Passwort"},
                 {profile.serverNumber, "Server-Nummer"}};
    // All checks come before the image is begun, so a refusal carries no bytes.
    for (const auto& line : lines) {
        if (HoldsLineEnd(line.value))
            return {Refusal(line.field, "enth\xE4lt einen Zeilenumbruch."), {}};
        if (line.value.size() > kMaxProfileValueBytes)
            return {Refusal(line.field, "ist zu lang."), {}};
    }
    if (!HoldsOnlyCrLfBreaks(profile.signature))
        return {Refusal("Pers\xF6nliche Signatur",
                        "enth\xE4lt ein Steuerzeichen, das die Datei nicht halten kann."),
                {}};
    if (profile.signature.size() > kMaxProfileValueBytes)
        return {Refusal("Pers\xF6nliche Signatur", "ist l\xE4nger als 64 KiB."), {}};
    FileImage image;
    for (const auto& line : lines) {
        image.bytes += line.value;
        image.bytes += kCrLf;
    }
    // No CR LF follows, since ParseProfile would read it as part of the signature.
    image.bytes += profile.signature;
    return image;
}

ProfileLoad LoadProfile() {
    FileContent file = ReadWholeFile(kProfileFileName, kMaxProfileFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return {{}, true, StampOfContent(file)};
    // Any other failed read gives an empty profile and a default stamp, with tooLarge false.
    if (file.status != FileReadStatus::Read)
        return {};
    std::optional<SenderProfile> profile = ParseProfile(file.bytes);
    if (!profile)
        return {{}, true, StampOfContent(file)};
    return {std::move(*profile), false, StampOfContent(file)};
}

SaveResult SaveProfile(const SenderProfile& profile) {
    return SaveFileImage(kProfileFileName, ProfileFileImage(profile), /*ownerOnly=*/true);
}

} // namespace morvane
