// The game forum's markup in a message, read as the forum reads it: the
// tags [b], [i], [u] and [quote] (in any case) and their closing tags, and
// the emoticon codes the compose toolbar inserts. Plain C++ over the
// widgets' UTF-16 text, so that the windows' preview and the toolbar's
// state follow one rule, tested without a display.
//
// A closing tag closes the latest opening tag of its kind that is still
// open; a closing tag with none open, and an opening tag that is never
// closed, are no markup and show as typed. Tags of different kinds may
// overlap. Everything runs in time linear in the text's length, whatever
// tags it holds and however deep they nest.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

enum class ForumTag { Quote, Bold, Italic, Underline };
inline constexpr std::size_t kForumTagCount = 4;

// How many tags of each kind (in ForumTag's order) are open at the end of
// `text`: opened and not yet closed.
std::array<int, kForumTagCount> OpenForumTags(std::u16string_view text);

// A piece of a shown line: text of the message in one formatting, or one
// emoticon's picture.
struct ForumRun {
    std::size_t from = 0;   // in the text given
    std::size_t length = 0; // of the text, or of the picture's code
    int picture = -1;       // the code's place in the codes given; -1 for text
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ForumRun&, const ForumRun&) = default;
};

// One line as the forum shows it: inside `quoteDepth` quotes, its runs in
// order (none for an empty line).
struct ForumLine {
    int quoteDepth = 0;
    std::vector<ForumRun> runs;
};

// The message as the forum shows it, line by line: the text's own lines,
// and a quote's opening and closing tags as the edges of its lines (a line
// break right at such an edge is that edge). The tags that pair up show as
// bold, italic, underlined text and quotes; each emoticon code that stands
// apart (neither letter nor digit right before or after it) as its
// picture, at most kPicturesPerLine a line, the rest as typed (laying out
// a line costs the square of its pictures); everything else as typed,
// spaces and tabs included.
std::vector<ForumLine> ForumPreviewLines(std::u16string_view text, const std::vector<std::u16string>& codes);

inline constexpr int kPicturesPerLine = 64;

} // namespace morvane
