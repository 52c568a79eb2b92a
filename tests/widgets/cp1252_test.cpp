// The conversion between the program's cp1252 bytes and the widgets' Unicode.
#include "widgets/cp1252.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Cp1252, RoundTripsEveryByteAndMarksWhatItCannotHold) {
    Text all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    EXPECT_EQ(FromCp1252("\xE4\x80"), QString::fromUtf8("ä€"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xE2\x98\xBA"
                                         "b\xF0\x9F\x98\x80")),
              "a&#9786;b&#128512;");
}

// A zero-width no-break space (a byte order mark at the start of a pasted
// text) is a character like any other cp1252 cannot hold.
TEST(Cp1252, ByteOrderMarkBecomesItsOwnReference) {
    const QString bom(QChar(0xFEFF));
    EXPECT_EQ(ToCp1252(bom + "a" + bom), "&#65279;a&#65279;");
    EXPECT_FALSE(FitsCp1252(bom));
    EXPECT_TRUE(FitsCp1252(FromCp1252("\x80\x81\xFF")));
    EXPECT_FALSE(FitsCp1252(QString::fromUtf8("\xC5\x81")));
    // A tag character, which a system converter would drop without a word.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xF3\xA0\x80\x80")), "a&#917504;");
}

} // namespace
} // namespace morvane
