#include "storage/line_reader.h"

namespace morvane {

Text LineReader::ReadLine() {
    const std::size_t stop = rest_.find_first_of(std::string_view("\r\n\0", 3));
    if (stop == std::string_view::npos) {
        Text line(rest_);
        rest_ = {};
        lastLineEnded_ = false;
        return line;
    }
    Text line(rest_.substr(0, stop));
    std::size_t consumed = stop + 1;
    if (rest_[stop] == '\r' && consumed < rest_.size() && rest_[consumed] == '\n') {
        ++consumed;
    }
    rest_.remove_prefix(consumed);
    lastLineEnded_ = true;
    return line;
}

} // namespace morvane
