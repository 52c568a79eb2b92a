// The profile file's reader on any bytes, and the round trips: whatever it
// reads can be saved and reads back the same; whatever a save accepts reads
// back as it was saved (the user ID and server number without outer spaces).
#include "fuzz_check.h"

#include "storage/profile_file.h"

#include <array>

using morvane::SenderProfile;

namespace {

bool Same(const SenderProfile& a, const SenderProfile& b) {
    return a.userId == b.userId && a.password == b.password && a.serverNumber == b.serverNumber &&
           a.signature == b.signature;
}

// The input cut at its first three 0xFF bytes into four values.
SenderProfile AsValues(std::string_view bytes) {
    std::array<std::string, 4> values;
    std::size_t field = 0;
    for (const char c : bytes) {
        if (c == '\xFF' && field < 3)
            ++field;
        else
            values[field] += c;
    }
    return {values[0], values[1], values[2], values[3]};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);

    if (const std::optional<SenderProfile> loaded = morvane::ParseProfile(bytes)) {
        const morvane::FileImage image = morvane::ProfileFileImage(*loaded);
        FUZZ_CHECK(image.check.ok);
        FUZZ_CHECK(image.bytes.size() <= morvane::kMaxProfileFileBytes);
        const std::optional<SenderProfile> again = morvane::ParseProfile(image.bytes);
        FUZZ_CHECK(again && Same(*again, *loaded));
    } else {
        FUZZ_CHECK(bytes.size() > morvane::kMaxProfileValueBytes);
    }

    SenderProfile saved = AsValues(bytes);
    const morvane::FileImage image = morvane::ProfileFileImage(saved);
    if (image.check.ok) {
        const std::optional<SenderProfile> loaded = morvane::ParseProfile(image.bytes);
        saved.userId = morvane::TrimSpaces(saved.userId);
        saved.serverNumber = morvane::TrimSpaces(saved.serverNumber);
        FUZZ_CHECK(loaded && Same(*loaded, saved));
    } else {
        FUZZ_CHECK(!image.check.reason.empty() && image.bytes.empty());
    }
    return 0;
}
