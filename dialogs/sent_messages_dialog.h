// The dialog "Gesendete Nachrichten": the log of sent messages, one row per
// message, newest first, and the way an earlier message comes back into the
// main window.
#pragma once

#include "storage/sent_message.h"

#include <optional>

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
inline constexpr int kSentAttemptsLabel = 82;
inline constexpr int kSentAttemptTable = 83;

// Columns of the two tables.
inline constexpr int kSentAtColumn = 0;           // "Gesendet am"
inline constexpr int kSentSubjectColumn = 1;      // "Betreff"
inline constexpr int kSentDeliveredColumn = 2;    // "Zugestellt"
inline constexpr int kSentRecipientColumn = 0;    // "Empfänger"
inline constexpr int kSentOutcomeColumn = 1;      // "Ergebnis"
inline constexpr int kAttemptAtColumn = 0;        // "Gesendet am"
inline constexpr int kAttemptDeliveredColumn = 1; // "Zugestellt"

// Shows the log of sent messages and returns when the dialog has ended.
//
// The table lists the messages, a first send and its follow-ups together
// (GroupSentMessages), the one sent to last first, with the local date and
// time of its latest send, its subject, and how many of its recipients have
// it ("15 von 16"); below it, the selected message's recipients with what
// became of each over all its sends, its text as sent (with the signature
// block), read only, and under "Versuche" each send with its time and count.
// "Suchen" keeps the messages whose subject, text or a recipient of any send
// holds the text, whatever its case.
//
// "Rest eintragen" puts the selected message's recipients who still lack it
// into the recipient field, in place of what it held (first those that got
// no request, then the refused ones, never one that may have it), and
// returns the message, which the next send with its subject and text
// continues; "Als neue Nachricht" puts its subject and message (without the
// signature block, which the next send adds) into the main window, after
// asking when subject or message there are not empty. Both end the dialog,
// as do "Schließen" and the close box.
//
// A log that is too large or cannot be read is reported in a "Fehler" box
// instead, and left as it is.
std::optional<SentMessageLink> RunSentMessagesDialog();

} // namespace morvane
