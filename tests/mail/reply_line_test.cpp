/*
 * Pins down two separate text steps: taking the last line out of a server's reply body, and
 * shortening a line for display.
 */
#include "mail/reply_line.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ReplyLine, TakenFromTheBody) {
    struct Case {
        const char* name;
        Text body;
        Text line;
    };
    // The NUL case passes its length, 20, because a Text built from the bare literal would stop at
    // the NUL and never hold the "\r\nMehr" that must be ignored.
    const Case cases[] = {
        {"last line", "OK\r\nNachricht erfolgreich versendet", "Nachricht erfolgreich versendet"},
        {"no line break", "Empf\xE4nger unbekannt", "Empf\xE4nger unbekannt"},
        {"ends in a line break", "OK\r\nNachricht erfolgreich versendet\r\n", ""},
        {"outer spaces of the body go, inner ones stay", "  OK\r\n  Nachricht  ", "  Nachricht"},
        {"LF inside the last line removed", "a\r\nb\nc\n", "bc"},
        {"only LF breaks: no CR, one line", "a\nb", "ab"},
        {"NUL ends the text", Text("OK\r\nNachricht\0\r\nMehr", 20), "Nachricht"},
        {"empty body", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyLine(c.body), c.line) << c.name;
}

// A line is shown whole up to the limit; a longer one is cut there and ends
// in the cp1252 ellipsis.
TEST(ReplyLine, ShownLineIsCutAfterTheLimit) {
    const Text atLimit(kShownLineLimit, 'x');
    EXPECT_EQ(ShownLine(""), "");
    EXPECT_EQ(ShownLine(atLimit), atLimit);
    // The ellipsis comes on top of the limit, so a cut line is kShownLineLimit + 1 bytes long.
    EXPECT_EQ(ShownLine(atLimit + "y"), atLimit + "\x85");
    EXPECT_EQ(ShownLine(Text(size_t{1} << 20, 'x')), atLimit + "\x85");
}

} // namespace
} // namespace morvane
