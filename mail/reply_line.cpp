/*
 * Reduces a reply body to its last line, then tests, shortens or replaces such a line for display;
 * each function works on its argument alone.
 */
#include "mail/reply_line.h"

#include "mail/server_messages.h"

namespace morvane {

Text ReplyLine(std::string_view body) {
    const Text text = TrimSpaces(body.substr(0, body.find('\0')));
    // Fields count from 1, so "a\rb" with its one CR gives field 2, "b".
    const Text afterLastCr = FieldOf(text, CountOf(text, "\r") + 1, '\r');
    return RemoveAll(afterLastCr, "\n");
}

bool IsSuccessLine(std::string_view replyLine) {
    return TextEquals(TrimSpaces(replyLine), kSuccessText);
}

Text ShownLine(std::string_view line) {
    if (line.size() <= kShownLineLimit)
        return Text(line);
    return Text(line.substr(0, kShownLineLimit)) + "\x85";
}

Text ServerMessageText(std::string_view line) {
    if (TrimSpaces(line).empty())
        return Text(kUnknownErrorText);
    return Text(line);
}

} // namespace morvane
