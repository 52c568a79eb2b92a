#include "app/compose_toolbar.h"

#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "platform/toolkit.h"

#include <array>
#include <string_view>

namespace morvane {
namespace {

struct TagPair {
    std::string_view opening;
    std::string_view closing;
    int ComposeTagState::*counter;
};

struct ToolbarButtonRow {
    int command;
    int image;
    std::string_view accessibleName;
    std::string_view emoticon; // empty for a tag button
    TagPair tag;
};

// In order of placement. Command numbers do not follow it; images do, but
// for the speech bubble.
constexpr std::array<ToolbarButtonRow, 12> kButtons{{
    {kSmileCommand,
     0,
     "L\xE4"
     "cheln",
     " :-) ",
     {}},
    {kSadCommand, 1, "Traurig", " :-( ", {}},
    {kAngryCommand, 2, "W\xFCtend", " >:-O ", {}},
    {kNeutralCommand, 3, "Neutral", " :-| ", {}},
    {kAmazedCommand, 4, "Erstaunt", " :-O ", {}},
    {kLaughCommand, 5, "Lachen", " XD ", {}},
    {kWinkCommand, 6, "Zwinkern", " ;-) ", {}},
    {kDoubtCommand, 7, "Zweifelnd", " :-? ", {}},
    {kQuoteCommand, 11, "Zitat", {}, {"[quote]", "[/quote]", &ComposeTagState::quote}},
    {kBoldCommand, 8, "Fett", {}, {"[b]", "[/b]", &ComposeTagState::bold}},
    {kItalicCommand, 9, "Kursiv", {}, {"[i]", "[/i]", &ComposeTagState::italic}},
    {kUnderlineCommand, 10, "Unterstrichen", {}, {"[u]", "[/u]", &ComposeTagState::underline}},
}};

const ToolbarButtonRow* FindButton(int command) {
    for (const auto& row : kButtons)
        if (row.command == command)
            return &row;
    return nullptr;
}

} // namespace

void BuildComposeToolbar() {
    if (!CreateToolbar(kToolbarPanel, kComposeToolbar))
        return;
    for (const auto& row : kButtons) {
        MakeImage(row.image, ToolbarIconData(row.image));
        AddToolbarButton(kComposeToolbar, row.command, row.image, Text(row.accessibleName));
    }
}

bool IsComposeCommand(int command) {
    return FindButton(command) != nullptr;
}

void RunComposeCommand(int command, ComposeTagState& tags) {
    const ToolbarButtonRow* row = FindButton(command);
    if (!row)
        return;
    if (!row->emoticon.empty()) {
        InsertAtCaret(kMessageArea, Text(row->emoticon));
        return;
    }
    int& counter = tags.*(row->tag.counter);
    InsertAtCaret(kMessageArea, Text(counter == 0 ? row->tag.opening : row->tag.closing));
    counter = counter + 1 > 1 ? 0 : counter + 1;
}

std::vector<Text> ComposeInsertions() {
    std::vector<Text> insertions;
    for (const auto& row : kButtons) {
        if (!row.emoticon.empty()) {
            insertions.emplace_back(row.emoticon);
        } else {
            insertions.emplace_back(row.tag.opening);
            insertions.emplace_back(row.tag.closing);
        }
    }
    return insertions;
}

} // namespace morvane
