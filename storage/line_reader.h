// Splits bytes held in memory into lines, by the rule both local files follow.
//
// A line is the bytes from the current position up to the next CR, LF or NUL
// byte, or up to the end; the terminator is consumed and is not part of the
// line. After a CR an immediately following LF is consumed too, any other
// byte stays and begins the next line. So CR LF, LF and a lone CR each end
// one line; LF CR and CR CR LF end a line and then an empty one. A terminator
// at the very end starts no further line. Lines have no length limit.
//
// Pure: no file, no allocation beyond the lines it returns. The reader only
// looks at the bytes, which must outlive it.
#pragma once

#include "text/text_operations.h"

#include <string_view>

namespace morvane {

// True when the value holds a byte that ends a line (CR, LF or NUL): written
// into a file as one line, it would read back as more than one.
bool HoldsLineEnd(std::string_view value);

class LineReader {
  public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    // The next line, without its terminator; the empty text at the end, on
    // every further call.
    Text ReadLine();

    // True when the next ReadLine() would find no byte at all.
    bool AtEnd() const { return rest_.empty(); }

    // True when the line ReadLine() last gave ended with a terminator, false
    // when it ran to the end of the bytes (or nothing was read yet).
    bool LastLineEnded() const { return lastLineEnded_; }

    // The bytes not read yet, as they stand.
    std::string_view Rest() const { return rest_; }

  private:
    std::string_view rest_;
    bool lastLineEnded_ = false;
};

} // namespace morvane
