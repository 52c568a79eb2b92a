#include "mail/recipient_list.h"

#include <string_view>
#include <unordered_set>

namespace morvane {
namespace {

std::string_view TrimmedView(std::string_view piece) {
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return piece.substr(first, piece.find_last_not_of(' ') - first + 1);
}

// Calls `take` with each name of the cleaned list, as a view into
// `recipients`, in order.
template <typename Take> void ForEachCleanName(std::string_view recipients, Take take) {
    std::unordered_set<std::string_view> seen;
    while (true) {
        const std::size_t end = recipients.find(';');
        const std::string_view name = TrimmedView(recipients.substr(0, end));
        if (!name.empty() && seen.insert(name).second)
            take(name);
        if (end == std::string_view::npos)
            return;
        recipients.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<Text> CleanRecipientList(std::string_view recipients) {
    std::vector<Text> names;
    ForEachCleanName(recipients, [&names](std::string_view name) { names.emplace_back(name); });
    return names;
}

int CleanRecipientCount(std::string_view recipients) {
    int count = 0;
    ForEachCleanName(recipients, [&count](std::string_view) { ++count; });
    return count;
}

Text NormaliseRecipientList(std::string_view recipients) {
    const Text trimmed = TrimSpaces(recipients);
    if (RightPart(trimmed, 1) != ";")
        return trimmed + ";";
    return Text(recipients);
}

int RecipientCount(std::string_view list) {
    return CountOf(list, ";");
}

namespace {

// Where recipient `index` (from 0) begins, past the first `index` ";"; npos
// when the list has fewer. Counted here rather than through FieldOf, whose
// 1-based index would overflow for the last int.
std::size_t RecipientStart(std::string_view list, int index) {
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t separator = list.find(';', begin);
        if (separator == std::string_view::npos)
            return std::string_view::npos;
        begin = separator + 1;
    }
    return begin;
}

} // namespace

Text RecipientAt(std::string_view list, int index) {
    const std::size_t begin = RecipientStart(list, index);
    if (begin == std::string_view::npos)
        return {};
    return Text(list.substr(begin, list.find(';', begin) - begin));
}

Text RecipientsFrom(std::string_view list, int first) {
    const std::size_t begin = RecipientStart(list, first);
    const std::size_t last = list.rfind(';');
    if (begin == std::string_view::npos || last == std::string_view::npos || last < begin)
        return {};
    return Text(list.substr(begin, last + 1 - begin));
}

} // namespace morvane
