#include "widgets/message_edit.h"

#include "widgets/field_keys.h"

#include <QKeyEvent>

namespace morvane {

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setTabChangesFocus(false);
}

bool MessageEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsFormattingKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void MessageEdit::keyPressEvent(QKeyEvent* event) {
    if (IsStrayAltKey(*event)) {
        event->ignore();
        return;
    }
    if (IsContextMenuKey(*event)) {
        OpenContextMenuAtCaret(*this);
        return;
    }
    if (event->key() == Qt::Key_Backtab) {
        // The editor refuses to give up the focus by key; the widget may.
        QWidget::focusNextPrevChild(false);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace morvane
