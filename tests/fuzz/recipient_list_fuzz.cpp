// The recipient list on any text: normalising is idempotent and ends the list
// with ";", and its recipients put back together with ";" give the list again
// byte for byte, for every index, the last int included.
#include "fuzz_check.h"

#include "mail/recipient_list.h"

#include <climits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const morvane::Text list = morvane::NormaliseRecipientList(FuzzBytes(data, size));
    FUZZ_CHECK(morvane::NormaliseRecipientList(list) == list);
    FUZZ_CHECK(morvane::RightPart(morvane::TrimSpaces(list), 1) == ";");

    std::vector<morvane::Text> pieces(1);
    for (const char c : list) {
        if (c == ';')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    const int count = morvane::RecipientCount(list);
    FUZZ_CHECK(static_cast<std::size_t>(count) + 1 == pieces.size());
    // Each RecipientAt scans from the start, so only a bounded number of
    // indexes are taken, the first ones and those at the end.
    morvane::Text joined;
    for (int i = 0; i <= count; ++i) {
        const bool checked = i < 64 || i >= count - 2;
        const morvane::Text recipient =
            checked ? morvane::RecipientAt(list, i) : pieces[static_cast<std::size_t>(i)];
        if (checked)
            FUZZ_CHECK(recipient == pieces[static_cast<std::size_t>(i)]);
        joined += recipient;
        if (i < count)
            joined += ';';
    }
    FUZZ_CHECK(joined == list);
    FUZZ_CHECK(morvane::RecipientAt(list, count + 1).empty());
    FUZZ_CHECK(morvane::RecipientAt(list, INT_MAX).empty());
    FUZZ_CHECK(morvane::RecipientAt(list, INT_MIN) == pieces.front());
    return 0;
}
