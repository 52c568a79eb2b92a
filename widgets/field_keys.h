// Keys the program's text fields leave alone, though Qt's fields would take
// them.
//
// Alt with a letter that no control takes as its mnemonic reaches the field
// with the focus as a key press whose text is that letter. Qt would type it;
// the program's fields do not, so that a mnemonic missed by a letter never
// puts a stray "b" into a message that goes to a whole tribe. AltGr types
// its characters all the same: on X11 it comes without Alt, on Windows as
// Ctrl+Alt, and on a Mac Option (Qt's Alt) gives a character other than the
// key's own. Only the key's own letter or digit with Alt alone is stray.
//
// The formatting keys (Ctrl+B, Ctrl+I, Ctrl+U) belong to the window, whose
// forum tags they insert: on X11 a field would take Ctrl+U to delete its
// line before the window's shortcut is looked up.
//
// Shift+F10 opens the field's context menu at its caret, as the menu key
// does (which the window system turns into a menu request of its own).
#pragma once

class QEvent;
class QKeyEvent;
class QWidget;

namespace morvane {

// For a field's event(): true when `event` asks whether the field takes a
// formatting key; it is then left to the window (ignored).
bool LeftToTheWindow(QEvent& event);

// For a field's keyPressEvent(): true when the key was dealt with here: a
// stray Alt letter (ignored) or Shift+F10 (the menu opened at the caret).
bool TakenFromTheField(QWidget& field, QKeyEvent& event);

} // namespace morvane
