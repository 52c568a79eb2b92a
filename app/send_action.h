// The send action behind "Absenden": refuses without a profile, otherwise
// delivers the composed message through SendMail while a small modal window
// shows the progress and offers "Abbrechen", and ends with one message box
// that says what the server answered, who got the message and who was
// refused, and that can fill the recipient field with those worth sending
// again.
#pragma once

#include "mail/mail_server.h"
#include "storage/sender_profile.h"
#include "storage/sent_message.h"

#include <optional>
#include <string_view>

namespace morvane {

// The progress window and its controls.
inline constexpr int kProgressWindow = 57;
inline constexpr int kProgressLabel = 58;
inline constexpr int kProgressRecipientLabel = 59;
inline constexpr int kProgressCancelButton = 60;

// The second button of the "Servermeldung" box after a send that did not
// reach every recipient: it puts into the recipient field first the ones
// that got no request, then the refused ones; never one whose reply did not
// come, as that one may have the message.
inline constexpr std::string_view kEnterRestButton = "Rest eintragen";

// Reads recipients, subject and message from the main window; may set the
// profile's server number to "1" (in memory only). The compose fields keep
// their contents. True when every recipient confirmed the message.
//
// `continued` is the message an earlier "Rest eintragen" left to go on
// with: when subject and message still are that message's, the send is
// recorded as its follow-up, and the link stays for the next one. Otherwise
// the send is a new message and the link goes. "Rest eintragen" in the box
// links the next send to this send's message.
bool RunSendAction(SenderProfile& profile, const MailServer& server,
                   std::optional<SentMessageLink>& continued);

} // namespace morvane
