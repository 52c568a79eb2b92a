#include "text/forum_markup.h"

#include <algorithm>
#include <numeric>

namespace morvane {
namespace {

struct TagTexts {
    std::u16string_view opening;
    std::u16string_view closing;
};

// In ForumTag's order.
constexpr std::array<TagTexts, kForumTagCount> kTags{{
    {u"[quote]", u"[/quote]"},
    {u"[b]", u"[/b]"},
    {u"[i]", u"[/i]"},
    {u"[u]", u"[/u]"},
}};

struct Token {
    std::size_t at = 0;
    std::size_t length = 0;
    std::size_t kind = 0;
    bool closing = false;
    bool markup = false; // one of a pair
};

char16_t Folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool TagAt(std::u16string_view text, std::size_t at, std::u16string_view tag) {
    if (text.size() - at < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (Folded(text[at + i]) != tag[i])
            return false;
    return true;
}

// Every tag of the text, in order.
std::vector<Token> FindTags(std::u16string_view text) {
    std::vector<Token> tokens;
    for (std::size_t at = text.find(u'['); at != std::u16string_view::npos; at = text.find(u'[', at + 1)) {
        for (std::size_t kind = 0; kind < kForumTagCount; ++kind) {
            for (const bool closing : {false, true}) {
                const std::u16string_view tag = closing ? kTags[kind].closing : kTags[kind].opening;
                if (TagAt(text, at, tag)) {
                    tokens.push_back({at, tag.size(), kind, closing, false});
                    break;
                }
            }
        }
    }
    return tokens;
}

// Marks the tags that pair up: each closing tag with the latest opening tag
// of its kind still open.
void PairUp(std::vector<Token>& tokens) {
    std::array<std::vector<std::size_t>, kForumTagCount> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::vector<std::size_t>& stack = open[tokens[i].kind];
        if (!tokens[i].closing) {
            stack.push_back(i);
        } else if (!stack.empty()) {
            tokens[stack.back()].markup = true;
            tokens[i].markup = true;
            stack.pop_back();
        }
    }
}

bool IsWordCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

void AppendNumber(std::u16string& out, std::size_t number) {
    const std::string digits = std::to_string(number);
    out.append(digits.begin(), digits.end());
}

void AppendAscii(std::u16string& out, std::string_view ascii) {
    out.append(ascii.begin(), ascii.end());
}

void AppendEscaped(std::u16string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        switch (c) {
        case u'&':
            AppendAscii(out, "&amp;");
            break;
        case u'<':
            AppendAscii(out, "&lt;");
            break;
        case u'>':
            AppendAscii(out, "&gt;");
            break;
        case u'"':
            AppendAscii(out, "&quot;");
            break;
        default:
            if (c < 0x20 && c != u'\t') {
                AppendAscii(out, "&#");
                AppendNumber(out, c);
                out += u';';
            } else {
                out += c;
            }
        }
    }
}

// Writes the HTML as the text is walked: paragraphs for the quote blocks
// and the text between them, spans for the runs of one formatting.
class HtmlWriter {
  public:
    HtmlWriter(std::u16string_view text, const std::vector<ForumPicture>& pictures)
        : text_(text), pictures_(pictures), byLength_(pictures.size()) {
        std::iota(byLength_.begin(), byLength_.end(), std::size_t{0});
        // The longest first: ">:-O" before ":-O".
        std::stable_sort(byLength_.begin(), byLength_.end(), [&](std::size_t a, std::size_t b) {
            return pictures_[a].code.size() > pictures_[b].code.size();
        });
        out_.reserve(text.size() * 2 + 64);
        AppendAscii(out_, "<html><body>");
    }

    // The text from `from` to `to`, none of it markup.
    void Text(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to;) {
            const char16_t c = text_[i];
            if (IsLineBreak(c)) {
                // CR LF is one break.
                i += c == u'\r' && i + 1 < to && text_[i + 1] == u'\n' ? 2 : 1;
                lineBreak();
                continue;
            }
            if (const ForumPicture* picture = pictureAt(i, to)) {
                content();
                AppendAscii(out_, "<img src=\"");
                AppendEscaped(out_, picture->source);
                AppendAscii(out_, "\" alt=\"");
                AppendEscaped(out_, picture->code);
                AppendAscii(out_, "\">");
                i += picture->code.size();
                continue;
            }
            std::size_t end = i + 1;
            while (end < to && !IsLineBreak(text_[end]) && !MayStartPicture(text_[end]))
                ++end;
            content();
            AppendEscaped(out_, text_.substr(i, end - i));
            i = end;
        }
    }

    void Tag(const Token& tag) {
        const int step = tag.closing ? -1 : 1;
        if (static_cast<ForumTag>(tag.kind) == ForumTag::Quote) {
            closeBlock();
            quoteDepth_ += step;
            // A line break right at a block's edge is the block's edge.
            dropNextBreak_ = true;
            return;
        }
        closeSpan();
        depths_[tag.kind] += step;
    }

    std::u16string Finish() {
        // The text's own last line break shows as the empty line it makes.
        if (pendingBreak_)
            content();
        closeBlock();
        AppendAscii(out_, "</body></html>");
        return std::move(out_);
    }

  private:
    bool MayStartPicture(char16_t c) const {
        for (const ForumPicture& picture : pictures_)
            if (!picture.code.empty() && picture.code.front() == c)
                return true;
        return false;
    }

    const ForumPicture* pictureAt(std::size_t at, std::size_t to) const {
        if (at > 0 && IsWordCharacter(text_[at - 1]))
            return nullptr;
        for (const std::size_t index : byLength_) {
            const std::u16string& code = pictures_[index].code;
            if (code.empty() || code.size() > to - at || text_.compare(at, code.size(), code) != 0)
                continue;
            const std::size_t after = at + code.size();
            if (after < text_.size() && IsWordCharacter(text_[after]))
                continue;
            return &pictures_[index];
        }
        return nullptr;
    }

    void lineBreak() {
        if (dropNextBreak_ && !blockOpen_) {
            dropNextBreak_ = false;
            return;
        }
        if (pendingBreak_)
            content();
        pendingBreak_ = true;
    }

    // Before anything is shown: the block and the span it goes into, and
    // the line break before it.
    void content() {
        dropNextBreak_ = false;
        if (!blockOpen_)
            openBlock();
        if (pendingBreak_) {
            closeSpan();
            AppendAscii(out_, "<br/>");
            pendingBreak_ = false;
        }
        if (!spanOpen_)
            openSpan();
    }

    void openBlock() {
        blockOpen_ = true;
        AppendAscii(out_, "<p style=\"white-space:pre-wrap; margin:0");
        if (quoteDepth_ > 0) {
            AppendAscii(out_, " 0 0 ");
            AppendNumber(out_, static_cast<std::size_t>(std::min(quoteDepth_, kQuoteIndentLevels) * 16));
            AppendAscii(out_, "px; background-color:#e8e8e8");
        }
        AppendAscii(out_, ";\">");
    }

    void closeBlock() {
        if (!blockOpen_) {
            pendingBreak_ = false;
            return;
        }
        closeSpan();
        AppendAscii(out_, "</p>");
        blockOpen_ = false;
        // The break before a block's edge is that edge.
        pendingBreak_ = false;
    }

    void openSpan() {
        spanOpen_ = true;
        const int bold = depths_[static_cast<std::size_t>(ForumTag::Bold)];
        const int italic = depths_[static_cast<std::size_t>(ForumTag::Italic)];
        const int underline = depths_[static_cast<std::size_t>(ForumTag::Underline)];
        plainSpan_ = bold == 0 && italic == 0 && underline == 0;
        if (plainSpan_)
            return;
        AppendAscii(out_, "<span style=\"");
        if (bold > 0)
            AppendAscii(out_, "font-weight:bold;");
        if (italic > 0)
            AppendAscii(out_, "font-style:italic;");
        if (underline > 0)
            AppendAscii(out_, "text-decoration:underline;");
        AppendAscii(out_, "\">");
    }

    void closeSpan() {
        if (!spanOpen_)
            return;
        spanOpen_ = false;
        if (!plainSpan_)
            AppendAscii(out_, "</span>");
    }

    std::u16string_view text_;
    const std::vector<ForumPicture>& pictures_;
    std::vector<std::size_t> byLength_;
    std::u16string out_;
    std::array<int, kForumTagCount> depths_{};
    int quoteDepth_ = 0;
    bool blockOpen_ = false;
    bool spanOpen_ = false;
    bool plainSpan_ = true;
    bool pendingBreak_ = false;
    bool dropNextBreak_ = false;
};

} // namespace

std::array<int, kForumTagCount> OpenForumTags(std::u16string_view text) {
    std::array<int, kForumTagCount> open{};
    for (const Token& tag : FindTags(text)) {
        int& depth = open[tag.kind];
        if (!tag.closing)
            ++depth;
        else if (depth > 0)
            --depth;
    }
    return open;
}

std::u16string ForumPreviewHtml(std::u16string_view text, const std::vector<ForumPicture>& pictures) {
    std::vector<Token> tags = FindTags(text);
    PairUp(tags);
    HtmlWriter html(text, pictures);
    std::size_t shown = 0;
    for (const Token& tag : tags) {
        if (!tag.markup)
            continue;
        html.Text(shown, tag.at);
        html.Tag(tag);
        shown = tag.at + tag.length;
    }
    html.Text(shown, text.size());
    return html.Finish();
}

} // namespace morvane
