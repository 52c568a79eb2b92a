// The main window: compose fields, menu bar and the send-button rule.
//
// The numbers below address the window, its menu and its controls through
// the toolkit. Dialogs use kMainWindow as their owner and insert recipients
// into kRecipientField.
#pragma once

#include "text/text_operations.h"

namespace morvane {

inline constexpr int kMainWindow = 0;
inline constexpr int kMainMenu = 1;
// The window's first size, and its smallest.
inline constexpr int kMainWindowWidth = 550;
inline constexpr int kMainWindowHeight = 500;

// Menu commands.
inline constexpr int kManageRecipientsCommand = 2; // "Empfänger verwalten"
inline constexpr int kSenderProfileCommand = 3;    // "Absender Profil"
inline constexpr int kAboutCommand = 4;            // "Über..."
inline constexpr int kToolButtonsCommand = 56;     // "Toolbuttons anlegen", always greyed
inline constexpr int kSpellCheckCommand = 61;      // "Rechtschreibprüfung", checked while on
inline constexpr int kSentMessagesCommand = 81;    // "Gesendete Nachrichten"

// Controls, in creation order.
inline constexpr int kRecipientField = 5;
inline constexpr int kRecipientLabel = 7;
inline constexpr int kSubjectField = 6;
inline constexpr int kSubjectLabel = 8;
inline constexpr int kMessageLabel = 9;
inline constexpr int kMessageArea = 10;
inline constexpr int kSendButton = 11;
inline constexpr int kResetButton = 12;
inline constexpr int kToolbarPanel = 13;
// "16 Empfänger": how many recipients a send of the field would reach.
inline constexpr int kRecipientCountLabel = 95;

// Opens the window with its menu bar, controls and compose toolbar. The
// window grows: the fields take the extra width, the message the extra width
// and height, the toolbar panel keeps to the right edge and the buttons to
// the bottom; the message wraps its lines. False when the window itself
// cannot be opened.
bool OpenMainWindow();

// Enables "Absenden" exactly when message and subject are non-empty (blanks
// count as filled) and the recipient field holds from 1 to kRecipientLimit
// names as the send counts them (CleanRecipientCount). Costs nothing that grows with the texts: the
// recipients are counted once per burst of edits, not here.
void ApplySendButtonRule();

// Counts the recipient field again and shows the count, then applies the
// send-button rule: for the main loop after an event that may have changed
// the field (the count follows edits by itself, but only once the toolkit
// has run again). Costs one pass over the field.
void CountRecipients();

// Empties message, recipients and subject; nothing else.
void ResetCompose();

// The "Infos" box: the authors' three-line notice, the version and the server
// this build sends to, so that builds can be told apart.
void ShowInfoBox();

} // namespace morvane
