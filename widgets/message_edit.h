// A multi-line text for a message or a signature: Tab is typed into the text
// (a message may line things up with it), Shift+Tab moves on to the control
// before it. Long lines wrap at the width between words; a word longer than
// the width runs on, with a horizontal scroll bar while one does. Wrapping is
// display only: the text itself gets no line break.
#pragma once

#include <QPlainTextEdit>

namespace morvane {

class MessageEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MessageEdit(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace morvane
