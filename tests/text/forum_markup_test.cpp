// The forum's markup as the preview and the toolbar read it: which tags pair
// up and how they show, emoticon codes as pictures, everything else as
// typed, and which tags are open at the end of a text.
#include "text/forum_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace morvane {
namespace {

// Each UTF-16 unit is encoded by itself, so texts must stay within the basic plane; a surrogate
// pair would come out as two three-byte sequences, which is not valid UTF-8.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example ü, 0xFC: shifted right by six it is 3, giving C3, and its low six bits
            // are 0x3C, giving BC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ForumRun::picture is an index into this list. The code ":-O" is also the tail of ">:-O", which
// the longest-code case below depends on.
const std::vector<std::u16string> kCodes = {u":-)", u":-O", u">:-O", u"XD", u";-)"};

// The lines as a short text: a line inside n quotes starts with n "> ",
// a picture is its code in brackets, bold text between "*", italic between
// "/", underlined between "_"; lines one below the other.
std::string Shown(std::u16string_view text) {
    std::string shown;
    // A flag is needed because shown.empty() would still hold after an empty first line, and the
    // line break behind that line would be lost.
    bool first = true;
    for (const ForumLine& line : ForumPreviewLines(text, kCodes)) {
        if (!first)
            shown += '\n';
        first = false;
        for (int i = 0; i < line.quoteDepth; ++i)
            shown += "> ";
        for (const ForumRun& run : line.runs) {
            // A run is a position and length in the text as typed, so the piece is cut from the
            // input itself; tags that paired up lie between runs and so disappear.
            std::string piece = Utf8(std::u16string(text.substr(run.from, run.length)));
            if (run.picture >= 0) {
                // Checks that the index names the very code that stands in the text, since the
                // brackets alone would not reveal a wrong picture.
                EXPECT_EQ(piece, Utf8(kCodes[static_cast<std::size_t>(run.picture)]));
                piece = "[" + piece + "]";
            }
            if (run.bold)
                piece = "*" + piece + "*";
            if (run.italic)
                piece = "/" + piece + "/";
            if (run.underline)
                piece = "_" + piece + "_";
            shown += piece;
        }
    }
    return shown;
}

struct PreviewCase {
    const char* name;
    std::u16string text;
    const char* shown;
};

TEST(ForumPreview, ShowsTheMarkupAsTheForumDoesAndEverythingElseAsTyped) {
    const PreviewCase cases[] = {
        {"plain text", u"Hallo Stamm", "Hallo Stamm"},
        {"bold", u"[b]fett[/b] nicht", "*fett* nicht"},
        {"tags in any case", u"[B]fett[/B]", "*fett*"},
        {"italic and underlined", u"[i]x[/i][u]y[/u]", "/x/_y_"},
        {"nested", u"[b][i]x[/i][/b]", "/*x*/"},
        {"overlapping", u"[b]a[i]b[/b]c[/i]", "*a*/*b*//c/"},
        {"the same tag twice", u"[b][b]x[/b]y[/b]z", "*x**y*z"},
        {"an opening tag never closed", u"[b]offen", "[b]offen"},
        {"a closing tag never opened", u"zu[/b] [u]u[/u]", "zu[/b] _u_"},
        {"only the tag that pairs", u"[b]a[b]b[/b]", "[b]a*b*"},
        {"almost a tag", u"[b ] [bold] [/ b] [quote", "[b ] [bold] [/ b] [quote"},
        {"a quote", u"vor[quote]Zitat[/quote]nach", "vor\n> Zitat\nnach"},
        {"line breaks at a quote's edges are its edges", u"vor\n[quote]\nZitat\n[/quote]\nnach",
         "vor\n> Zitat\nnach"},
        {"an empty line after a quote stays", u"[quote]Z[/quote]\n\nnach", "> Z\n\nnach"},
        {"quotes in quotes", u"[quote]a[quote]b[/quote]c[/quote]", "> a\n> > b\n> c"},
        {"bold across a quote", u"[b]a[quote]b[/quote][/b]", "*a*\n> *b*"},
        {"a quote never closed", u"[quote]Zitat", "[quote]Zitat"},
        {"line breaks", u"a\nb\n\nc", "a\nb\n\nc"},
        {"a line break at the end", u"a\n", "a\n"},
        {"CR LF and a lone CR", u"a\r\nb\rc", "a\nb\nc"},
        {"spaces and tabs", u"a  \t b", "a  \t b"},
        {"markup of other kinds is text", u"<b>&amp;\"x\"</b>", "<b>&amp;\"x\"</b>"},
        {"umlauts", u"Gr\u00FC\u00DFe",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"an emoticon as inserted", u"Hallo :-) ", "Hallo [:-)] "},
        {"the longest code first", u">:-O :-O", "[>:-O] [:-O]"},
        {"a code inside a word", u"a:-) :-)b XDR", "a:-) :-)b XDR"},
        {"a letter code alone", u"so XD.", "so [XD]."},
        {"codes side by side", u":-);-)", "[:-)][;-)]"},
        {"an emoticon in bold", u"[b]:-)[/b]", "*[:-)]*"},
        {"nothing", u"", ""},
    };
    for (const PreviewCase& c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << c.name;
}

// However deep quotes nest and however many tags there are, the text is
// read in one pass; a line shows at most its first kPicturesPerLine
// pictures.
TEST(ForumPreview, DeepAndManyTagsAndPicturesStayBounded) {
    constexpr int kDepth = 20000;
    std::u16string nested;
    // Each opening quote starts a new line holding one x, so line i, counted from 0, has depth i +
    // 1. The closing tags come with no text between them and must add no lines.
    for (int i = 0; i < kDepth; ++i)
        nested += u"[quote]x";
    for (int i = 0; i < kDepth; ++i)
        nested += u"[/quote]";
    const std::vector<ForumLine> lines = ForumPreviewLines(nested, kCodes);
    // An assertion that ends the test, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(lines.front().quoteDepth, 1);
    EXPECT_EQ(lines.back().quoteDepth, kDepth);

    // None of these tags has a partner: bold and italic are never closed, underline is never
    // opened. The whole text must therefore come back as typed.
    std::u16string unbalanced;
    for (int i = 0; i < kDepth; ++i)
        unbalanced += u"[b][i][/u]";
    EXPECT_EQ(Shown(unbalanced), Utf8(unbalanced));

    // Three codes more than a line may show, then one on a second line, which proves that the
    // limit counts afresh for each line.
    std::u16string faces;
    for (int i = 0; i < kPicturesPerLine + 3; ++i)
        faces += u":-) ";
    faces += u"\n:-)";
    const std::vector<ForumLine> withFaces = ForumPreviewLines(faces, kCodes);
    ASSERT_EQ(withFaces.size(), 2u);
    // A negative picture index marks a run of plain text.
    const auto pictures = [](const ForumLine& line) {
        return std::count_if(line.runs.begin(), line.runs.end(),
                             [](const ForumRun& run) { return run.picture >= 0; });
    };
    EXPECT_EQ(pictures(withFaces[0]), kPicturesPerLine);
    EXPECT_EQ(pictures(withFaces[1]), 1);
}

// Each kind of tag is counted by itself, without regard to nesting: in "[quote][b][/quote][u][/b]"
// quote and bold both return to 0 and only underline stays at 1. A closing tag with nothing open
// is ignored, so "[/b][b]" leaves bold at 1, not 0.
TEST(ForumTags, OpenAtTheEndOfTheText) {
    using Open = std::array<int, kForumTagCount>; // quote, bold, italic, underline
    const struct {
        const char* name;
        std::u16string text;
        Open open;
    } cases[] = {
        {"none", u"Hallo", {0, 0, 0, 0}},
        {"one open", u"Hallo [b]Welt", {0, 1, 0, 0}},
        {"opened and closed", u"[b]x[/b]", {0, 0, 0, 0}},
        {"closed before it was opened", u"[/b][b]", {0, 1, 0, 0}},
        {"twice open, once closed", u"[i][i][/i]", {0, 0, 1, 0}},
        {"any case", u"[QUOTE][U]", {1, 0, 0, 1}},
        {"each on its own", u"[quote][b][/quote][u][/b]", {0, 0, 0, 1}},
        {"not quite tags", u"[b [ b] [quote=x]", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenForumTags(c.text), c.open) << c.name;
}

} // namespace
} // namespace morvane
