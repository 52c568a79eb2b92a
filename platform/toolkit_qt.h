// The Qt widgets behind the toolkit's numbers, for tests that drive the real
// widgets with clicks and key presses. The program itself never includes this.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QWidget;

namespace morvane {

QWidget* WindowWidget(int window);
QWidget* ControlWidget(int control);
QAction* MenuAction(int command);
QAbstractButton* ToolbarButton(int command);
// The popup that offers completions for a text field; null before
// SetCompletionList.
QAbstractItemView* CompletionPopup(int control);
// Events reported but not yet taken by WaitEvent or PollEvent.
std::size_t QueuedEventCount();

// Reads the spelling dictionary found last, unless that was done already,
// and waits for it; false when there is none.
bool WaitForSpellDictionary();
// Runs the lookups and rechecks left for idle time to their end.
void FinishIdleSpellChecking();
// The parts (start, length) of a checked control's text underlined now: in a
// text area as its highlighter laid them over the document's layout.
std::vector<std::pair<int, int>> MisspeltRanges(int control);

} // namespace morvane
