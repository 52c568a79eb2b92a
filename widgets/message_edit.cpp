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
    return LeftToTheWindow(*event) || QPlainTextEdit::event(event);
}

void MessageEdit::keyPressEvent(QKeyEvent* event) {
    if (TakenFromTheField(*this, *event))
        return;
    if (event->key() == Qt::Key_Backtab) {
        // The editor refuses to give up the focus by key; the widget may.
        QWidget::focusNextPrevChild(false);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace morvane
