// The mail group file's reader on any bytes, and the round trips: whatever
// it reads can be saved and reads back as the same rows, trimmed; whatever a
// save accepts reads back as saved.
#include "fuzz_check.h"

#include "storage/mail_group_file.h"

using morvane::MailGroupEntry;

namespace {

bool Same(const std::vector<MailGroupEntry>& a, const std::vector<MailGroupEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].nickname != b[i].nickname || a[i].tribe != b[i].tribe || a[i].note != b[i].note)
            return false;
    return true;
}

std::vector<MailGroupEntry> Trimmed(std::vector<MailGroupEntry> rows) {
    for (MailGroupEntry& row : rows)
        for (std::string* cell : {&row.nickname, &row.tribe, &row.note})
            *cell = morvane::TrimSpaces(*cell);
    return rows;
}

// The input as cells: 0xFF ends a cell, three cells make a row.
std::vector<MailGroupEntry> AsRows(std::string_view bytes) {
    std::vector<MailGroupEntry> rows;
    std::vector<std::string> cells(1);
    for (const char c : bytes) {
        if (c == '\xFF')
            cells.emplace_back();
        else
            cells.back() += c;
    }
    for (std::size_t i = 0; i + 2 < cells.size(); i += 3)
        rows.push_back({cells[i], cells[i + 1], cells[i + 2]});
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);

    const auto loaded = morvane::ParseMailGroups(bytes);
    FUZZ_CHECK(loaded.has_value() || bytes.size() >= morvane::kMaxMailGroupEntries);
    if (loaded) {
        FUZZ_CHECK(loaded->size() <= morvane::kMaxMailGroupEntries);
        const morvane::FileImage image = morvane::MailGroupFileImage(*loaded);
        FUZZ_CHECK(image.check.ok);
        const auto again = morvane::ParseMailGroups(image.bytes);
        FUZZ_CHECK(again && Same(*again, Trimmed(*loaded)));
    }

    const std::vector<MailGroupEntry> saved = AsRows(bytes);
    const morvane::FileImage image = morvane::MailGroupFileImage(saved);
    if (image.check.ok) {
        const auto again = morvane::ParseMailGroups(image.bytes);
        FUZZ_CHECK(again && Same(*again, Trimmed(saved)));
    } else {
        FUZZ_CHECK(!image.check.reason.empty() && image.bytes.empty());
    }
    return 0;
}
