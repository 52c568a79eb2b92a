// Delivering one composed message to every recipient of a list.
#pragma once

#include "mail/mail_server.h"
#include "mail/reply_line.h"
#include "platform/text_operations.h"
#include "storage/sender_profile.h"

#include <vector>

namespace morvane {

// What became of a recipient whose request went out.
enum class Delivery {
    Answered, // a complete reply came; replyLine is the line it was judged by
    NoReply,  // no complete reply came (none at all, cut off, too slow, a second copy refused)
    Unknown,  // the user stopped the wait; the server may or may not have the message
};

// One recipient that got a request, and the line its reply was judged by
// (for an HTTP status outside 2xx: the code and reason, e.g. "404 Not Found"),
// as shown to the user: cut after kShownLineLimit bytes.
struct RecipientReply {
    Text recipient;
    Text replyLine; // empty unless Answered
    Delivery delivery = Delivery::Answered;
    // Answered with the success text, judged on the whole line before it was
    // cut for showing.
    bool confirmed = false;
};

struct SendOutcome {
    // The text for the box: the reply line of the last recipient handled
    // (kUnknownErrorText in place of an empty one or of a reply that brought
    // nothing), or one of the fixed texts of server_messages.h.
    Text message;
    // For an HTTP status outside 2xx that the user can act on, one sentence
    // (HttpStatusAdvice, or kHttpsRequiredText for a redirect to https) that
    // the box shows below the message; else empty.
    Text advice;
    // Why no connection could be made or its certificate was refused, in the
    // network layer's own (English) words, for the box's details; else empty.
    Text reason;
    // True when the send was refused before the request it stopped at went
    // out (kMessageTooLongText, kRequestRefusedText): the box is a "Fehler",
    // not a "Servermeldung".
    bool refused = false;
    // Every recipient that got a request, in order; a request once sent is
    // listed however its exchange ended.
    std::vector<RecipientReply> replies;
    bool cancelled = false; // the observer stopped the send; message is CancelledText
    int recipientCount = 0; // recipients in the normalised list
};

// Recipients whose reply was complete and the success text. The send stops
// at the first that is not, so they are the first ones of the list.
int ConfirmedCount(const SendOutcome& outcome);

// How SendMail reaches the user interface while it runs. All calls come from
// SendMail's own thread.
class SendObserver {
  public:
    virtual ~SendObserver() = default;
    // Before the request to recipient `index` (from 0) of `count`. False stops
    // the send here: this recipient and the ones after it get no request.
    virtual bool BeforeRecipient(int index, int count, const Text& recipient) = 0;
    // After each reply that is the success text: handle at most one pending
    // event without waiting.
    virtual void BetweenRecipients() = 0;
    // Called about every 50 ms while a connection or reply is awaited, so the
    // windows can repaint. False stops the send at once: the connection is
    // dropped, and a recipient whose request is out is listed as Unknown.
    virtual bool Waiting() = 0;
    // As soon as the exchange with recipient `index` has ended with its
    // request sent: the reply as SendOutcome::replies will list it. Comes
    // before the send goes on or returns, so that a record kept from these
    // calls is true up to the moment the program might be killed.
    virtual void ReplyRead(int index, const RecipientReply& reply) {
        (void)index;
        (void)reply;
    }
};

// Sends the message to every recipient of `recipients` ("Anna;Bert", see
// NormaliseRecipientList) in order, one GET of /send_mail.php each, over one
// connection to ConnectionHost(server, profile.serverNumber) while the server
// keeps it open (over TLS for an https server, whose certificate is checked
// before any request), and stops at the first reply line that is not the
// success text. userId and password must be filled (the caller refuses the send
// otherwise).
//
// Sets profile.serverNumber to "1" when it is empty or only spaces, even when
// the send then fails; reads profile.signature, whose block is appended to
// the message once for all recipients. More than kRecipientLimit recipients
// are refused after a connection has been made and closed without a request;
// a request target longer than the connection takes is refused before any
// connection. Each request goes out at most once; the first recipient whose
// exchange does not end in a complete reply that is the success text ends
// the send.
SendOutcome SendMail(SenderProfile& profile, const Text& userId, const Text& password, const Text& recipients,
                     const Text& subject, const Text& message, const MailServer& server,
                     SendObserver& observer);

} // namespace morvane
