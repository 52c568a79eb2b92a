// The compose toolbar: twelve image buttons beside the message that insert
// emoticons and forum tags at the message's caret.
//
// An emoticon replaces the message's selection. A tag button with text
// selected wraps it in its opening and closing tag; without a selection it
// inserts, in turn, its opening and its closing tag, and shows as pressed
// while its tag is open. The open tags change only by their own buttons:
// typing, "Rücksetzen", sending and the dialogs leave them alone, and nothing
// compares them with the message text. Every insertion is one undo step of
// the message, and the focus stays where it is.
#pragma once

#include "text/text_operations.h"

#include <QWidget>

#include <vector>

class QAction;

namespace morvane {

class MessageEdit;

class ComposeToolbar : public QWidget {
    Q_OBJECT

  public:
    // Inserts into `message`, which outlives the toolbar.
    explicit ComposeToolbar(MessageEdit& message, QWidget* parent = nullptr);

    // The twelve actions in the order of their buttons: smileAction,
    // sadAction, angryAction, neutralAction, amazedAction, laughAction,
    // winkAction, doubtAction, quoteAction, boldAction, italicAction,
    // underlineAction (their objectNames).
    const std::vector<QAction*>& buttonActions() const { return actions_; }

  private:
    void insertEmoticon(const QString& emoticon);
    void insertTag(QAction* action, const QString& opening, const QString& closing);

    MessageEdit& message_;
    std::vector<QAction*> actions_;
};

// Every text a button inserts (emoticons with their spaces, both tags of each
// pair), for the spell checker to leave alone.
std::vector<Text> ComposeInsertions();

} // namespace morvane
