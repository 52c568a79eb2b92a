// The dialog "Gesendete Nachrichten": the log of sent messages, newest first,
// and the way an earlier send comes back into the main window.
#pragma once

namespace morvane {

inline constexpr int kSentMessagesDialog = 70;

// Controls, in creation (and Tab) order.
inline constexpr int kSentSearchLabel = 71;
inline constexpr int kSentSearchField = 72;
inline constexpr int kSentTable = 73;
inline constexpr int kSentRecipientsLabel = 74;
inline constexpr int kSentRecipientTable = 75;
inline constexpr int kSentMessageLabel = 76;
inline constexpr int kSentMessageArea = 77;
inline constexpr int kSentRestButton = 78;     // "Rest eintragen"
inline constexpr int kAsNewMessageButton = 79; // "Als neue Nachricht"
inline constexpr int kSentCloseButton = 80;    // "Schließen"

// Columns of the two tables.
inline constexpr int kSentAtColumn = 0;        // "Gesendet am"
inline constexpr int kSentSubjectColumn = 1;   // "Betreff"
inline constexpr int kSentDeliveredColumn = 2; // "Zugestellt"
inline constexpr int kSentRecipientColumn = 0; // "Empfänger"
inline constexpr int kSentOutcomeColumn = 1;   // "Ergebnis"

// Shows the log of sent messages and returns when the dialog has ended.
//
// The table lists the sends, newest first, with their local date and time,
// subject, and how many of the recipients the server confirmed ("1 von 3");
// below it, the selected send's recipients with what became of each, and
// its message as sent (with the signature block), read only. "Suchen"
// keeps the sends whose subject, message or a recipient holds the text,
// whatever its case.
//
// "Rest eintragen" puts the selected send's recipients that were not
// confirmed into the recipient field, in place of what it held, as the
// box after that send offered to; "Als neue Nachricht" puts its subject
// and message (without the signature block, which the next send adds) into
// the main window, after asking when subject or message there are not
// empty. Both end the dialog, as do "Schließen" and the close box.
//
// A log that is too large or cannot be read is reported in a "Fehler" box
// instead, and left as it is.
void RunSentMessagesDialog();

} // namespace morvane
