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

Text RecipientAt(std::string_view list, int index) {
    return FieldOf(list, index + 1, ';');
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
