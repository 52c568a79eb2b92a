// The reply-line rule on any reply body: the line shown is one line, judging
// it again changes nothing but outer spaces, and a body whose last line is
// the success text is judged a success whatever comes before it.
#include "fuzz_check.h"

#include "mail/reply_line.h"
#include "mail/server_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = FuzzBytes(data, size);
    const morvane::Text line = morvane::ReplyLine(body);
    FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == morvane::Text::npos);
    FUZZ_CHECK(line.size() <= body.size());
    FUZZ_CHECK(morvane::ReplyLine(line) == morvane::TrimSpaces(line));
    FUZZ_CHECK(!morvane::ServerMessageText(line).empty());

    const std::string_view beforeNul = body.substr(0, body.find('\0'));
    const morvane::Text succeeded = morvane::Text(beforeNul) + "\r\n" + morvane::Text(morvane::kSuccessText);
    FUZZ_CHECK(morvane::IsSuccessLine(morvane::ReplyLine(succeeded)));
    return 0;
}
