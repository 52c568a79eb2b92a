// The send action behind "Absenden": refuses without a profile, otherwise
// delivers the composed message through a SendJob while the modal window
// "Nachricht wird gesendet" shows the progress and offers "Abbrechen", and
// ends with one message box that says what the server answered, who got the
// message and who was refused, and that can hand back those worth sending
// again.
#pragma once

#include "app/composed_message.h"
#include "mail/mail_server.h"
#include "send/delivered_index.h"
#include "storage/sender_profile.h"
#include "storage/sent_message.h"

#include <QStringView>

#include <functional>
#include <optional>

class QWidget;

namespace morvane {

// The second button of the "Servermeldung" box after a send that did not
// reach every recipient: it hands back first the ones that got no request,
// then the refused ones; never one whose reply did not come, as that one
// may have the message.
inline constexpr QStringView kEnterRestButton = u"Rest eintragen";

struct SendReport {
    // Every recipient confirmed the message.
    bool allConfirmed = false;
    // Once a request went out: the recipients worth sending again, as
    // "Rest eintragen" would give them (empty when every one was reached).
    std::optional<Text> leftToSend;
    // "Rest eintragen" was chosen: the caller puts this text into the
    // recipient field.
    std::optional<Text> enterRecipients;
};

// Told of a send's end before anything of it is shown: allConfirmed and
// leftToSend are set.
using SendSettled = std::function<void(const SendReport&)>;

// Runs the send of `message` (the compose fields as "Absenden" found them)
// with its windows over `parent`. Keeps what the send changed of the
// profile: a blank server number becomes "1" (in memory only).
//
// `continued` is the message an earlier "Rest eintragen" left to go on
// with: when subject and message still are that message's, the send is
// recorded as its follow-up, and the link stays for the next one. Otherwise
// the send is a new message and the link goes. "Rest eintragen" in the box
// links the next send to this send's message.
//
// When `delivered` shows recipients of the list as reached by this same
// subject and text before, the user is asked first, before any connection:
// "12 der 16 Empfänger haben diese Nachricht schon (zuletzt am 02.01.2027
// um 20:15)." with "Nur an die übrigen 4" (the others alone, as a
// follow-up of that message), "Trotzdem an alle" and "Abbrechen" (the
// default; Escape and the close box too); with all of them reached, without
// the first. The send, once it ends, is added to `delivered`.
//
// `settled` hears of the send's end before its box shows, so that the draft
// can follow at once.
SendReport RunSendAction(QWidget* parent, SenderProfile& profile, const MailServer& server,
                         const ComposedMessage& message, std::optional<SentMessageLink>& continued,
                         DeliveredIndex& delivered, const SendSettled& settled = {});

} // namespace morvane
