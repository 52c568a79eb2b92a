// The line rule of both local files, against a byte-at-a-time reading of it,
// and its round trip: lines written back with CR LF read back the same, and
// bytes that already use CR LF only come back byte for byte.
#include "fuzz_check.h"

#include "storage/line_reader.h"

#include <string>
#include <vector>

namespace {

struct Line {
    std::string text;
    bool ended;
    bool operator==(const Line&) const = default;
};

std::vector<Line> ReadAll(std::string_view bytes) {
    morvane::LineReader reader(bytes);
    std::vector<Line> lines;
    while (!reader.AtEnd()) {
        std::string text = reader.ReadLine();
        lines.push_back({std::move(text), reader.LastLineEnded()});
    }
    FUZZ_CHECK(reader.ReadLine().empty());
    FUZZ_CHECK(reader.AtEnd());
    return lines;
}

// The rule spelt out one byte at a time.
std::vector<Line> Reference(std::string_view bytes) {
    std::vector<Line> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n' || c == '\0') {
            lines.push_back({current, true});
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back({current, false});
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);
    const std::vector<Line> lines = ReadAll(bytes);
    FUZZ_CHECK(lines == Reference(bytes));

    std::string written;
    for (const Line& line : lines) {
        written += line.text;
        if (line.ended)
            written += "\r\n";
    }
    FUZZ_CHECK(ReadAll(written) == lines);
    bool onlyCrLf = bytes.find('\0') == std::string_view::npos;
    for (std::size_t i = 0; onlyCrLf && i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            onlyCrLf = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        else if (bytes[i] == '\n')
            onlyCrLf = i > 0 && bytes[i - 1] == '\r';
    }
    if (onlyCrLf)
        FUZZ_CHECK(written == bytes);
    return 0;
}
