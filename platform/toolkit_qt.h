// The Qt widgets behind the toolkit's numbers, for tests that drive the real
// widgets with clicks and key presses. The program itself never includes this.
#pragma once

#include <cstddef>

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

} // namespace morvane
