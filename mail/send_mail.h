// Delivering one composed message to every recipient of a list.
#pragma once

#include "mail/mail_server.h"
#include "platform/text_operations.h"
#include "storage/sender_profile.h"

#include <vector>

namespace morvane {

// One recipient that got a request, and the line its reply was judged by
// (for an HTTP status outside 2xx: the code and reason, e.g. "404 Not Found").
struct RecipientReply {
    Text recipient;
    Text replyLine;
};

struct SendOutcome {
    // The text for the "Servermeldung" box: the reply line of the last
    // recipient handled (kUnknownErrorText in place of an empty one), or one
    // of the fixed texts of server_messages.h.
    Text message;
    // Every recipient that got a request, in order, with its reply line; a
    // request once sent is listed even when its reply brought nothing.
    std::vector<RecipientReply> replies;
    bool cancelled = false; // the observer stopped the send; message is CancelledText
    int recipientCount = 0; // recipients in the normalised list
};

// How SendMail reaches the user interface while it runs. All calls come from
// SendMail's own thread.
class SendObserver {
  public:
    virtual ~SendObserver() = default;
    // Before the request to recipient `index` (from 0) of `count`. False stops
    // the send here: this recipient and the ones after it get no request. A
    // request already sent is always read to its end first.
    virtual bool BeforeRecipient(int index, int count, const Text& recipient) = 0;
    // After each reply that is the success text: handle at most one pending
    // event without waiting.
    virtual void BetweenRecipients() = 0;
    // Called about every 50 ms while a connection or reply is awaited, so the
    // windows can repaint.
    virtual void Waiting() = 0;
};

// Sends the message to every recipient of `recipients` ("Anna;Bert", see
// NormaliseRecipientList) in order, one GET of /send_mail.php each, over one
// connection to ConnectionHost(server, profile.serverNumber) while the server
// keeps it open, and stops at the first reply line that is not the success
// text. userId and password must be filled (the caller refuses the send
// otherwise).
//
// Sets profile.serverNumber to "1" when it is empty or only spaces, even when
// the send then fails; reads profile.signature, whose block is appended to
// the message once for all recipients. More than kRecipientLimit recipients
// are refused after a connection has been made and closed without a request.
SendOutcome SendMail(SenderProfile& profile, const Text& userId, const Text& password, const Text& recipients,
                     const Text& subject, const Text& message, const MailServer& server,
                     SendObserver& observer);

} // namespace morvane
