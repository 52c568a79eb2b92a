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

// Counted here rather than through FieldOf, whose 1-based index would
// overflow for the last int.
Text RecipientAt(std::string_view list, int index) {
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t separator = list.find(';', begin);
        if (separator == std::string_view::npos)
            return {};
        begin = separator + 1;
    }
    return Text(list.substr(begin, list.find(';', begin) - begin));
}

Text RecipientsFrom(std::string_view list, int first) {
    size_t start = 0;
    for (int i = 0; i < first; ++i) {
        const size_t separator = list.find(';', start);
        if (separator == std::string_view::npos)
            return {};
        start = separator + 1;
    }
    const size_t last = list.rfind(';');
    if (last == std::string_view::npos || last < start)
        return {};
    return Text(list.substr(start, last + 1 - start));
}

} // namespace morvane
