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

// An emoticon code and the picture that stands for it.
struct ForumPicture {
    std::u16string code;   // ":-)"
    std::u16string source; // the image's name in the document that shows the HTML
};

// The message as the forum shows it, as HTML for a QTextDocument: bold,
// italic, underlined text, each quote a block set in (deeper quotes deeper,
// up to kQuoteIndentLevels), each emoticon code that stands apart (neither
// letter nor digit right before or after it) as its picture, and everything
// else as typed: spaces, tabs and line breaks kept, every character that
// HTML would take as markup escaped.
std::u16string ForumPreviewHtml(std::u16string_view text, const std::vector<ForumPicture>& pictures);

// Quotes deeper than this are set in no further.
inline constexpr int kQuoteIndentLevels = 6;

} // namespace morvane
