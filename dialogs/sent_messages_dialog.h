// The dialog "Gesendete Nachrichten": the log of sent messages, one row per
// message, newest first, and the way an earlier message comes back into the
// main window.
#pragma once

#include "storage/sent_message.h"
#include "text/text_operations.h"

class QByteArray;
class QWidget;

namespace morvane {

// What the dialog hands back to the main window. Texts are the program's
// (cp1252, CR LF).
struct SentMessagesChoice {
    enum class Kind {
        Nothing,      // "Schließen", Escape or the close box
        EnterRest,    // "Rest eintragen"
        AsNewMessage, // "Als neue Nachricht"
    };
    Kind kind = Kind::Nothing;
    // EnterRest: the recipient field's new text (those who still lack the
    // message: first those that got no request, then the refused ones), and
    // the message the next send with its subject and text continues.
    Text recipients;
    SentMessageLink link;
    // AsNewMessage: subject and message, without the signature block.
    Text subject;
    Text message;
};

// Shows the log of sent messages and returns when the dialog has ended.
//
// The table lists the messages, a first send and its follow-ups together,
// the one sent to last first, with the local date and time of its latest
// send, its subject and how many of its recipients have it ("15 von 16");
// below it, the selected message's recipients with what became of each, its
// text as sent (read only), and under "Versuche" each send with its time and
// count. "Suchen" keeps the messages whose subject, text or a recipient
// holds the text, whatever its case.
//
// "Als neue Nachricht" asks first when `composeHasText` (subject or message
// in the main window are not empty). A log that is too large or cannot be
// read is reported in a "Fehler" box instead, and left as it is.
//
// The dialog can be resized: it opens with the size `geometry` holds (its
// own smallest size when that is smaller or none) and gives back the
// geometry it had when it ended, for the caller to keep.
SentMessagesChoice RunSentMessagesDialog(QWidget* parent, QByteArray& geometry, bool composeHasText);

} // namespace morvane
