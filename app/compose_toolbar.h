// The compose toolbar: twelve image buttons beside the message that insert
// emoticons and forum tags at the message's caret.
//
// Each tag button alternates between its opening and its closing tag. The
// four counters live for the whole run and change only by their own button:
// typing, "Rücksetzen", sending and the dialogs leave them alone, and nothing
// compares them with the message text.
#pragma once

#include "text/text_operations.h"

#include <vector>

namespace morvane {

inline constexpr int kComposeToolbar = 14;

// Commands of the toolbar buttons.
inline constexpr int kSmileCommand = 15;
inline constexpr int kSadCommand = 16;
inline constexpr int kAngryCommand = 17;
inline constexpr int kLaughCommand = 18;
inline constexpr int kAmazedCommand = 19;
inline constexpr int kNeutralCommand = 20;
inline constexpr int kWinkCommand = 21;
inline constexpr int kDoubtCommand = 22;
inline constexpr int kQuoteCommand = 23;
inline constexpr int kBoldCommand = 24;
inline constexpr int kUnderlineCommand = 25;
inline constexpr int kItalicCommand = 26;

// 0: the next press inserts the opening tag; 1: the closing tag.
struct ComposeTagState {
    int quote = 0;
    int bold = 0;
    int italic = 0;
    int underline = 0;
};

// Builds the toolbar inside the main window's toolbar panel. Without a
// toolbar the rest of the window works as before.
void BuildComposeToolbar();

bool IsComposeCommand(int command);

// Inserts the button's emoticon or tag into the message at its caret,
// replacing its selection; the focus stays where it is.
void RunComposeCommand(int command, ComposeTagState& tags);

// Every text a button inserts (emoticons with their spaces, both tags of each
// pair), for the spell checker to leave alone.
std::vector<Text> ComposeInsertions();

} // namespace morvane
