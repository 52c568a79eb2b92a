// The forum's markup as the preview and the toolbar read it: which tags pair
// up and how they show, emoticon codes as pictures, everything else as
// typed and escaped, and which tags are open at the end of a text.
#include "text/forum_markup.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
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

const std::vector<ForumPicture> kPictures = {
    {u":-)", u"smile"}, {u":-O", u"amazed"}, {u">:-O", u"angry"}, {u"XD", u"laugh"}, {u";-)", u"wink"}};

// The body of the preview's HTML, as UTF-8.
std::string Body(std::u16string_view text) {
    const std::string html = Utf8(ForumPreviewHtml(text, kPictures));
    const std::string head = "<html><body>";
    const std::string tail = "</body></html>";
    EXPECT_EQ(html.substr(0, head.size()), head);
    EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
    return html.substr(head.size(), html.size() - head.size() - tail.size());
}

// A paragraph of text outside any quote, and one at quote depth `depth`.
std::string P(const std::string& inside) {
    return "<p style=\"white-space:pre-wrap; margin:0;\">" + inside + "</p>";
}
std::string Q(int depth, const std::string& inside) {
    return "<p style=\"white-space:pre-wrap; margin:0 0 0 " + std::to_string(depth * 16) +
           "px; background-color:#e8e8e8;\">" + inside + "</p>";
}
std::string Span(const std::string& style, const std::string& inside) {
    return "<span style=\"" + style + "\">" + inside + "</span>";
}
std::string Img(const std::string& source, const std::string& code) {
    return "<img src=\"" + source + "\" alt=\"" + code + "\">";
}

const std::string kBold = "font-weight:bold;";
const std::string kItalic = "font-style:italic;";
const std::string kUnderline = "text-decoration:underline;";

struct PreviewCase {
    const char* name;
    std::u16string text;
    std::string body;
};

TEST(ForumPreview, ShowsTheMarkupAsTheForumDoesAndEverythingElseAsTyped) {
    const PreviewCase cases[] = {
        {"plain text", u"Hallo Stamm", P("Hallo Stamm")},
        {"bold", u"[b]fett[/b] nicht", P(Span(kBold, "fett") + " nicht")},
        {"tags in any case", u"[B]fett[/B]", P(Span(kBold, "fett"))},
        {"italic and underlined", u"[i]x[/i][u]y[/u]", P(Span(kItalic, "x") + Span(kUnderline, "y"))},
        {"nested", u"[b][i]x[/i][/b]", P(Span(kBold + kItalic, "x"))},
        {"overlapping", u"[b]a[i]b[/b]c[/i]",
         P(Span(kBold, "a") + Span(kBold + kItalic, "b") + Span(kItalic, "c"))},
        {"the same tag twice", u"[b][b]x[/b]y[/b]z", P(Span(kBold, "x") + Span(kBold, "y") + "z")},
        {"an opening tag never closed", u"[b]offen", P("[b]offen")},
        {"a closing tag never opened", u"zu[/b] [u]u[/u]", P("zu[/b] " + Span(kUnderline, "u"))},
        {"only the tag that pairs", u"[b]a[b]b[/b]", P("[b]a" + Span(kBold, "b"))},
        {"almost a tag", u"[b ] [bold] [/ b] [quote", P("[b ] [bold] [/ b] [quote")},
        {"a quote", u"vor[quote]Zitat[/quote]nach", P("vor") + Q(1, "Zitat") + P("nach")},
        {"line breaks at a quote's edges are its edges", u"vor\n[quote]\nZitat\n[/quote]\nnach",
         P("vor") + Q(1, "Zitat") + P("nach")},
        {"an empty line after a quote stays", u"[quote]Z[/quote]\n\nnach", Q(1, "Z") + P("<br/>nach")},
        {"quotes in quotes", u"[quote]a[quote]b[/quote]c[/quote]", Q(1, "a") + Q(2, "b") + Q(1, "c")},
        {"bold across a quote", u"[b]a[quote]b[/quote][/b]", P(Span(kBold, "a")) + Q(1, Span(kBold, "b"))},
        {"a quote never closed", u"[quote]Zitat", P("[quote]Zitat")},
        {"line breaks", u"a\nb\n\nc", P("a<br/>b<br/><br/>c")},
        {"a line break at the end", u"a\n", P("a<br/>")},
        {"CR LF", u"a\r\nb", P("a<br/>b")},
        {"spaces and tabs", u"a  \t b", P("a  \t b")},
        {"HTML is text", u"<b>&amp;\"x\"</b>", P("&lt;b&gt;&amp;amp;&quot;x&quot;&lt;/b&gt;")},
        {"a control character",
         u"a\x01"
         u"b",
         P("a&#1;b")},
        {"umlauts", u"Gr\u00FC\u00DFe", P("Gr\u00FC\u00DFe")},
        {"an emoticon as inserted", u"Hallo :-) ", P("Hallo " + Img("smile", ":-)") + " ")},
        {"the longest code first", u">:-O :-O", P(Img("angry", "&gt;:-O") + " " + Img("amazed", ":-O"))},
        {"a code inside a word", u"a:-) :-)b XDR", P("a:-) :-)b XDR")},
        {"a letter code alone", u"so XD.", P("so " + Img("laugh", "XD") + ".")},
        {"codes side by side", u":-);-)", P(Img("smile", ":-)") + Img("wink", ";-)"))},
        {"an emoticon in bold", u"[b]:-)[/b]", P(Span(kBold, Img("smile", ":-)")))},
        {"nothing", u"", ""},
    };
    for (const PreviewCase& c : cases)
        EXPECT_EQ(Body(c.text), c.body) << c.name;
}

// However deep quotes nest, they are set in no further than the limit, and
// a text of tens of thousands of tags is read in one pass.
TEST(ForumPreview, DeepAndManyTagsStayBounded) {
    constexpr int kDepth = 20000;
    std::u16string nested;
    for (int i = 0; i < kDepth; ++i)
        nested += u"[quote]x";
    for (int i = 0; i < kDepth; ++i)
        nested += u"[/quote]";
    const std::string body = Body(nested);
    EXPECT_EQ(body.rfind(Q(1, "x"), 0), 0u);
    EXPECT_NE(body.find(Q(kQuoteIndentLevels, "x")), std::string::npos);
    EXPECT_EQ(body.find(Q(kQuoteIndentLevels + 1, "x")), std::string::npos);

    std::u16string unbalanced;
    for (int i = 0; i < kDepth; ++i)
        unbalanced += u"[b][i][/u]";
    EXPECT_EQ(Body(unbalanced), P(Utf8(unbalanced)));
}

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
