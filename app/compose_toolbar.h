// The compose toolbar: twelve image buttons beside the message that insert
// emoticons and forum tags at the message's caret.
//
// An emoticon replaces the message's selection. A tag button with text
// selected wraps it in its opening and closing tag; without a selection it
// closes its tag where the tag is open at the caret (an opening tag before
// it whose closing tag is missing, as the forum pairs them), and opens one
// otherwise. The button shows as pressed exactly while its tag is open at
// the caret, however the text came to be: typed, pasted, undone, reset
// (in a long message once the typing pauses).
// Every insertion is one undo step of the message, and the focus stays
// where it is.
//
// Every button takes the focus by Tab and is pressed by Space; the tag
// buttons also by Ctrl+B, Ctrl+I, Ctrl+U and, for "Zitat", Ctrl+Shift+Q
// (Ctrl+Q quits many programs), from anywhere in the window. Screen readers
// reach each as a push button whose action "Press" does what a click does,
// the tag buttons checked while their tag is open (widgets/press_button.h).
#pragma once

#include "text/text_operations.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

class QAction;

namespace morvane {

class MessageEdit;
class PressButton;

class ComposeToolbar : public QWidget {
    Q_OBJECT

  public:
    // Inserts into `message`, which outlives the toolbar.
    explicit ComposeToolbar(MessageEdit& message, QWidget* parent = nullptr);

    // The twelve actions in the order of their buttons: smileAction,
    // sadAction, angryAction, neutralAction, amazedAction, laughAction,
    // winkAction, doubtAction, quoteAction, boldAction, italicAction,
    // underlineAction (their objectNames; the buttons' are these with
    // "Button" added).
    const std::vector<QAction*>& buttonActions() const { return actions_; }
    const std::vector<PressButton*>& buttons() const { return buttons_; }

    // Up to this length the pressed look follows each key; in a longer
    // message it follows once the typing has paused this long.
    static constexpr int kQuickLookLength = 32 * 1024;
    static constexpr int kLookPauseMs = 150;

  private:
    void insertEmoticon(const QString& emoticon);
    void insertTag(std::size_t tag, const QString& opening, const QString& closing);
    // Shows each tag button pressed while its tag is open at the caret.
    void showOpenTags();

    MessageEdit& message_;
    std::vector<QAction*> actions_;
    std::vector<PressButton*> buttons_;
    std::vector<PressButton*> tagButtons_; // in ForumTag's order
    // The open tags are looked up once per burst of edits and caret moves.
    QTimer lookAtTags_;
};

// Every text a button inserts (emoticons with their spaces, both tags of each
// pair), for the spell checker to leave alone.
std::vector<Text> ComposeInsertions();

// Each emoticon code (without its spaces) and the toolbar's picture of it,
// for the preview.
struct EmoticonPicture {
    QString code;
    int image; // for ToolbarImage
};
std::vector<EmoticonPicture> EmoticonPictures();

// The toolbar's picture `image` (0 to 11), 16 x 16.
QImage ToolbarImage(int image);

} // namespace morvane
