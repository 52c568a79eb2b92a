// The send action behind "Absenden": refuses without a profile, otherwise
// delivers the composed message through SendMail while a small modal window
// shows the progress and offers "Abbrechen", and ends with one message box
// that says what the server answered and who got the message, and that can
// fill the recipient field with those who did not.
#pragma once

#include "mail/mail_server.h"
#include "storage/sender_profile.h"

#include <string_view>

namespace morvane {

// The progress window and its controls.
inline constexpr int kProgressWindow = 57;
inline constexpr int kProgressLabel = 58;
inline constexpr int kProgressRecipientLabel = 59;
inline constexpr int kProgressCancelButton = 60;

// The second button of the "Servermeldung" box after a send that did not
// reach every recipient: it puts the ones not confirmed into the recipient
// field, the one whose reply ended the send first.
inline constexpr std::string_view kEnterRestButton = "Rest eintragen";

// Reads recipients, subject and message from the main window; may set the
// profile's server number to "1" (in memory only). The compose fields keep
// their contents. True when every recipient confirmed the message.
bool RunSendAction(SenderProfile& profile, const MailServer& server);

} // namespace morvane
