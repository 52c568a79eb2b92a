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

} // namespace morvane
