// A multi-line text for a message or a signature: Tab is typed into the text
// (a message may line things up with it), Shift+Tab moves on to the control
// before it. Long lines wrap at the width between words; a word longer than
// the width runs on, with a horizontal scroll bar while one does. Wrapping is
// display only: the text itself gets no line break. Alt with a letter that
// no control takes types nothing, the formatting keys are left to the
// window, and Shift+F10 opens the context menu at the caret
// (widgets/field_keys.h).
#pragma once

#include <QPlainTextEdit>

namespace morvane {

class MessageEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MessageEdit(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace morvane
