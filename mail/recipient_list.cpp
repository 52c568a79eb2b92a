#include "mail/recipient_list.h"

namespace morvane {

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
