/*
 * Cuts lines off the front of a view, moving rest_ past each terminator.
 */
#include "storage/line_reader.h"

namespace morvane {
namespace {

// The explicit length keeps the NUL in the set; without it the view would stop there.
constexpr std::string_view kLineEnds("\r\n\0", 3);

} // namespace

bool HoldsLineEnd(std::string_view value) {
    return value.find_first_of(kLineEnds) != std::string_view::npos;
}

Text LineReader::ReadLine() {
    const std::size_t stop = rest_.find_first_of(kLineEnds);
    if (stop == std::string_view::npos) {
        Text line(rest_);
        rest_ = {};
        lastLineEnded_ = false;
        return line;
    }
    Text line(rest_.substr(0, stop));
    std::size_t consumed = stop + 1;
    // "a\r\nb" consumes 3 bytes, "a\rb" only 2.
    if (rest_[stop] == '\r' && consumed < rest_.size() && rest_[consumed] == '\n') {
        ++consumed;
    }
    rest_.remove_prefix(consumed);
    lastLineEnded_ = true;
    return line;
}

} // namespace morvane
