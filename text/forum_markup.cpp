/*
 * Splits a forum message into the lines and runs that a preview shows, and counts the tags still
 * open at its end. For the preview, the tags are collected in one pass and paired in a second;
 * LineWriter then gets the stretches between paired tags and the tags themselves, strictly in text
 * order. Unpaired tags stay inside those stretches and so come out as typed. Runs hold offsets
 * into the caller's text, not copies of it. The open-tag count uses the same scanner but needs no
 * pairing.
 */
#include "text/forum_markup.h"

#include <algorithm>
#include <numeric>

namespace morvane {
namespace {

// Both texts must be lower case: TagAt folds the message's characters, not these.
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

// `at` must not lie beyond the text's end, or the subtraction wraps around. `tag` must be in lower
// case.
bool TagAt(std::u16string_view text, std::size_t at, std::u16string_view tag) {
    if (text.size() - at < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (Folded(text[at + i]) != tag[i])
            return false;
    return true;
}

// The tag that starts at `at` (a "["), if any: by the letter after the
// bracket and the slash, only that tag's text is compared.
bool TagStartingAt(std::u16string_view text, std::size_t at, Token& tag) {
    const bool closing = at + 1 < text.size() && text[at + 1] == u'/';
    const std::size_t letter = at + (closing ? 2 : 1);
    if (letter >= text.size())
        return false;
    for (std::size_t kind = 0; kind < kForumTagCount; ++kind) {
        const std::u16string_view tagText = closing ? kTags[kind].closing : kTags[kind].opening;
        // The four kinds differ in this letter, so at most one full comparison is made for each
        // bracket.
        if (Folded(text[letter]) == tagText[closing ? 2 : 1] && TagAt(text, at, tagText)) {
            tag = {at, tagText.size(), kind, closing, false};
            return true;
        }
    }
    return false;
}

// Calls `found` with every tag of the text, in order.
template <typename Found> void ForEachTag(std::u16string_view text, Found found) {
    Token tag;
    // The search goes on one character after the bracket, matched or not: in "[[b]" the first
    // bracket fails and the tag is found at 1.
    for (std::size_t at = text.find(u'['); at != std::u16string_view::npos; at = text.find(u'[', at + 1))
        if (TagStartingAt(text, at, tag))
            found(tag);
}

std::vector<Token> FindTags(std::u16string_view text) {
    std::vector<Token> tokens;
    ForEachTag(text, [&tokens](const Token& tag) { tokens.push_back(tag); });
    return tokens;
}

// Marks the tags that pair up: each closing tag with the latest opening tag
// of its kind still open.
void PairUp(std::vector<Token>& tokens) {
    // One stack for each kind, holding indices into `tokens`, lets kinds overlap: in
    // "[b][i][/b][/i]" both pairs match. In "[b][b]x[/b]" the second opening tag pairs and the
    // first stays text.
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

// Decides whether an emoticon code stands apart. From 0xC0 up everything but the multiplication
// and division signs counts as a word character.
bool IsWordCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Puts the lines together as the text is walked.
class LineWriter {
  public:
    // `codes` is kept by reference and must outlive the writer. Indices are sorted rather than the
    // codes, so that a run's `picture` is still the place in the caller's list; among equal codes
    // the stable sort lets the first one win.
    LineWriter(std::u16string_view text, const std::vector<std::u16string>& codes)
        : text_(text), codes_(codes), byLength_(codes.size()) {
        std::iota(byLength_.begin(), byLength_.end(), std::size_t{0});
        // The longest first: ">:-O" before ":-O".
        std::stable_sort(byLength_.begin(), byLength_.end(),
                         [&](std::size_t a, std::size_t b) { return codes_[a].size() > codes_[b].size(); });
        for (const std::u16string& code : codes_)
            if (!code.empty() && std::find(starts_.begin(), starts_.end(), code.front()) == starts_.end())
                starts_.push_back(code.front());
        // There is a current line from the start, so lines_.back() is valid throughout and an
        // empty text gives one empty line.
        lines_.emplace_back();
    }

    // The text from `from` to `to`, none of it markup.
    void Text(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to;) {
            const char16_t c = text_[i];
            if (IsLineBreak(c)) {
                // CR LF is one break.
                i += c == u'\r' && i + 1 < to && text_[i + 1] == u'\n' ? 2 : 1;
                // A break right after a quote's edge is swallowed, but only the first:
                // "[quote]\n\na[/quote]" keeps one empty line above "a".
                if (!edge_)
                    NewLine();
                edge_ = false;
                continue;
            }
            edge_ = false;
            if (const int picture = PictureAt(i, to); picture >= 0) {
                ForumRun run = Formatted();
                run.from = i;
                run.length = codes_[static_cast<std::size_t>(picture)].size();
                run.picture = picture;
                lines_.back().runs.push_back(run);
                ++picturesInLine_;
                i += run.length;
                continue;
            }
            // Takes at least one character, so the loop advances even where a code's first
            // character begins no picture. With the code ":)", "a:b" is added as "a" and ":b",
            // which AddText joins into one run.
            std::size_t end = i + 1;
            while (end < to && !IsLineBreak(text_[end]) && !MayStartPicture(text_[end]))
                ++end;
            AddText(i, end - i);
            i = end;
        }
    }

    // Expects only paired tags, in text order; that keeps the depths from going below zero.
    void Tag(const Token& tag) {
        const int step = tag.closing ? -1 : 1;
        if (static_cast<ForumTag>(tag.kind) == ForumTag::Quote) {
            // The depth changes before NewLine, so the new line carries the new depth and the
            // finished one keeps its own. An empty current line is reused: "[quote][quote]x" gives
            // a single line at depth 2.
            quoteDepth_ += step;
            // The quote's edge is a line's edge, and so is a line break
            // right after it.
            if (!lines_.back().runs.empty())
                NewLine();
            lines_.back().quoteDepth = quoteDepth_;
            edge_ = true;
            return;
        }
        depths_[tag.kind] += step;
    }

    std::vector<ForumLine> Finish() {
        // A quote that ends the text leaves no empty line below it.
        if (edge_ && lines_.size() > 1 && lines_.back().runs.empty())
            lines_.pop_back();
        // Moves the lines out, so this must be the last call on the writer.
        return std::move(lines_);
    }

  private:
    void NewLine() {
        lines_.push_back({quoteDepth_, {}});
        picturesInLine_ = 0;
    }

    // Depths are counted, not switched: in "[b][b]x[/b]y[/b]" the "y" is still bold.
    ForumRun Formatted() const {
        ForumRun run;
        run.bold = depths_[static_cast<std::size_t>(ForumTag::Bold)] > 0;
        run.italic = depths_[static_cast<std::size_t>(ForumTag::Italic)] > 0;
        run.underline = depths_[static_cast<std::size_t>(ForumTag::Underline)] > 0;
        return run;
    }

    // Text goes onto the run before it when that is text of the same look
    // right before it.
    void AddText(std::size_t from, std::size_t length) {
        std::vector<ForumRun>& runs = lines_.back().runs;
        ForumRun run = Formatted();
        if (!runs.empty()) {
            ForumRun& last = runs.back();
            // The offsets must touch as well: in "a[b][/b]b" both letters look alike, but the
            // first run ends at 1 and the next starts at 8, and joining them would show the tags.
            if (last.picture < 0 && last.from + last.length == from && last.bold == run.bold &&
                last.italic == run.italic && last.underline == run.underline) {
                last.length += length;
                return;
            }
        }
        run.from = from;
        run.length = length;
        runs.push_back(run);
    }

    bool MayStartPicture(char16_t c) const {
        return std::find(starts_.begin(), starts_.end(), c) != starts_.end();
    }

    // The neighbours are looked up in the whole text, while the code itself must end by `to`. Once
    // the line has its full number of pictures, further codes become text.
    int PictureAt(std::size_t at, std::size_t to) const {
        if (picturesInLine_ >= kPicturesPerLine || (at > 0 && IsWordCharacter(text_[at - 1])))
            return -1;
        for (const std::size_t index : byLength_) {
            const std::u16string& code = codes_[index];
            if (code.empty() || code.size() > to - at || text_.compare(at, code.size(), code) != 0)
                continue;
            const std::size_t after = at + code.size();
            // Goes on to shorter codes: with ":))" and ":)" given, ":))a" rejects the longer one
            // because of the "a", then matches ":)", which is followed by ")".
            if (after < text_.size() && IsWordCharacter(text_[after]))
                continue;
            return static_cast<int>(index);
        }
        return -1;
    }

    std::u16string_view text_;
    const std::vector<std::u16string>& codes_;
    std::vector<std::size_t> byLength_;
    std::vector<char16_t> starts_; // the codes' first characters
    std::vector<ForumLine> lines_;
    // Indexed by kind; the quote's slot stays 0, as quoteDepth_ counts quotes.
    std::array<int, kForumTagCount> depths_{};
    int quoteDepth_ = 0;
    int picturesInLine_ = 0;
    bool edge_ = false; // right after a quote's edge
};

} // namespace

std::array<int, kForumTagCount> OpenForumTags(std::u16string_view text) {
    std::array<int, kForumTagCount> open{};
    ForEachTag(text, [&open](const Token& tag) {
        // A counter is enough here, as it equals the size of the stack PairUp would hold:
        // "[/b][b][B]" gives 2 for bold, the stray closing tag being ignored.
        int& depth = open[tag.kind];
        if (!tag.closing)
            ++depth;
        else if (depth > 0)
            --depth;
    });
    return open;
}

std::vector<ForumLine> ForumPreviewLines(std::u16string_view text, const std::vector<std::u16string>& codes) {
    std::vector<Token> tags = FindTags(text);
    PairUp(tags);
    LineWriter lines(text, codes);
    // End of the last paired tag handled. In "[i]a[b]b[/b]" the unpaired "[i]" is skipped, so the
    // first stretch is 0 to 4, "[i]a"; after "[b]" this is 7 and the next stretch is "b".
    std::size_t shown = 0;
    for (const Token& tag : tags) {
        if (!tag.markup)
            continue;
        lines.Text(shown, tag.at);
        lines.Tag(tag);
        shown = tag.at + tag.length;
    }
    lines.Text(shown, text.size());
    return lines.Finish();
}

} // namespace morvane
