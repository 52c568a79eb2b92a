// The send action behind "Absenden": refuses without a profile, otherwise
// delivers the composed message through SendMail while a small modal window
// shows the progress and offers "Abbrechen", and ends with one message box
// that says what the server answered and who got the message.
#pragma once

#include "mail/mail_server.h"
#include "storage/sender_profile.h"

namespace morvane {

// The progress window and its controls.
inline constexpr int kProgressWindow = 57;
inline constexpr int kProgressLabel = 58;
inline constexpr int kProgressRecipientLabel = 59;
inline constexpr int kProgressCancelButton = 60;

// Reads recipients, subject and message from the main window; may set the
// profile's server number to "1" (in memory only). The compose fields keep
// their contents.
void RunSendAction(SenderProfile& profile, const MailServer& server);

} // namespace morvane
