/*
 * Sorts out key events before a field's base class sees them. LineField asks LeftToTheWindow in
 * event() and TakenFromTheField in keyPressEvent(), and hands the event to QLineEdit only on
 * false.
 */
#include "widgets/field_keys.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morvane {
namespace {

bool IsStrayAltKey(const QKeyEvent& event) {
    // Shift is masked out, so Alt+Shift+B counts as stray too, while Ctrl+Alt differs from plain
    // Alt and passes.
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (held != Qt::AltModifier)
        return false;
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isLetterOrNumber())
        return false;
    // Qt names a letter key by its capital, and so do the umlauts' keys.
    const int key = event.key();
    // Alt+B has key 0x42 and text "b", equal once capitalised. Qt's special keys lie above 0xFFFF,
    // where the cast would cut them to another character.
    return key > 0 && key <= 0xFFFF && QChar(static_cast<char16_t>(key)).toUpper() == text.at(0).toUpper();
}

bool IsFormattingKey(const QKeyEvent& event) {
    return event.matches(QKeySequence::Bold) || event.matches(QKeySequence::Italic) ||
           event.matches(QKeySequence::Underline);
}

bool IsContextMenuKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// Asks `field` for its context menu as the menu key does: at its caret.
void OpenContextMenuAtCaret(QWidget& field) {
    const QPoint caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, field.mapToGlobal(caret));
    QCoreApplication::sendEvent(&field, &request);
}

} // namespace

bool LeftToTheWindow(QEvent& event) {
    if (event.type() != QEvent::ShortcutOverride || !IsFormattingKey(static_cast<QKeyEvent&>(event)))
        return false;
    // An ignored override lets the shortcut lookup go on; returning true keeps QLineEdit from
    // accepting it.
    event.ignore();
    return true;
}

bool TakenFromTheField(QWidget& field, QKeyEvent& event) {
    if (IsStrayAltKey(event)) {
        event.ignore();
        return true;
    }
    if (IsContextMenuKey(event)) {
        OpenContextMenuAtCaret(field);
        return true;
    }
    return false;
}

} // namespace morvane
