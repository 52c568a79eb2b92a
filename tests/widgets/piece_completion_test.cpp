// The text rules behind completing the last piece of a ";" list.
#include "widgets/piece_completion.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

struct PieceCase {
    const char* text; // UTF-8
    const char* piece;
    const char* completedWithBert;
};

TEST(PieceCompletion, CompletesThePieceAfterTheLastSemicolon) {
    const PieceCase cases[] = {
        {"", "", "Bert;"},
        {"be", "be", "Bert;"},
        {"anna;be", "be", "anna;Bert;"},
        {"anna;bo;BE", "BE", "anna;bo;Bert;"},
        {"anna;", "", "anna;Bert;"},
        {"anna;  be", "be", "anna;Bert;"}, // the blanks in front go with the piece
        {"anna;b e", "b e", "anna;Bert;"}, // blanks inside stay part of it
        {";;be", "be", ";;Bert;"},
        {"anna\tx;be", "be", "anna\tx;Bert;"},
        // A character outside cp1252 is one character here, with no ";" of
        // the "&#9786;" it becomes later.
        {"anna;\xE2\x98\xBA"
         "be",
         "\xE2\x98\xBA"
         "be",
         "anna;Bert;"},
        {"\xE2\x98\xBA;be", "be", "\xE2\x98\xBA;Bert;"},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(PieceToComplete(text).toString(), QString::fromUtf8(c.piece));
        EXPECT_EQ(WithPieceCompleted(text, u"Bert"), QString::fromUtf8(c.completedWithBert));
    }
}

TEST(PieceCompletion, PieceStartsRightAfterTheLastSemicolon) {
    EXPECT_EQ(PieceStart(u""), 0);
    EXPECT_EQ(PieceStart(u"anna"), 0);
    EXPECT_EQ(PieceStart(u"anna;"), 5);
    EXPECT_EQ(PieceStart(u"a;b;c"), 4);
}

} // namespace
} // namespace morvane
