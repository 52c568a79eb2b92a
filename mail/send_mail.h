// Delivering one composed message to every recipient of a list.
#pragma once

#include "mail/mail_server.h"
#include "mail/reply_line.h"
#include "text/text_operations.h"

#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// The server a sender with a blank server number sends to.
inline constexpr std::string_view kDefaultServerNumber = "1";

// The number as it stands, or kDefaultServerNumber when it is empty or only
// spaces: the send and the profile dialog both fall back to the first server.
inline Text ServerNumberOrDefault(const Text& number) {
    return TrimSpaces(number).empty() ? Text(kDefaultServerNumber) : number;
}

// Who sends: the fields of the sender's profile a send needs.
struct MailSender {
    Text userId;       // filled: the caller refuses the send otherwise
    Text password;     // filled; only its digest is sent
    Text serverNumber; // picks the connection host; blank stands for kDefaultServerNumber
    Text signature;    // its block is appended to the message once for all recipients
};

// One message to deliver, as SendMail takes it.
struct MailSubmission {
    MailSender sender;
    MailServer server;
    // In the order they get their requests, cleaned once by whoever made the
    // submission (CleanRecipientList): each name gets one request.
    std::vector<Text> recipients;
    Text subject;
    Text message;
};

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
    // out (kMessageTooLongText, kRequestRefusedText, or the observer held it
    // back): the box is a "Fehler", not a "Servermeldung".
    bool refused = false;
    // For a send to more than one recipient that did not reach every one
    // after a request went out, the lines the box shows below message and
    // advice: how many got it (unless message says so already), which were
    // refused with their lines, and which one may or may not have it. Else
    // empty.
    Text summary;
    // Every recipient that got a request, in order; a request once sent is
    // listed however its exchange ended.
    std::vector<RecipientReply> replies;
    bool cancelled = false; // the observer stopped the send; message is CancelledText
    int recipientCount = 0; // the submission's recipients
    // The sender's server number was empty or only spaces: the number the
    // send took instead (kDefaultServerNumber), even when it then failed, for
    // the caller to keep in its profile. None when the sender had one.
    std::optional<Text> defaultedServerNumber;
};

// Recipients whose reply was complete and the success text. A refusal in
// between does not stop the send, so they need not be the first ones.
int ConfirmedCount(const SendOutcome& outcome);

// What is worth sending again after `outcome`, as a recipient list ("a;b;"):
// first the recipients of `list` (the submission's list) that got no
// request, then the refused ones, each in list order. A recipient whose
// reply never came or was cut off is left out: the server may have the
// message. Empty when nothing is left.
Text RecipientsToSendAgain(const SendOutcome& outcome, const std::vector<Text>& list);

// How SendMail reaches the user interface while it runs. All calls come from
// SendMail's own thread.
class SendObserver {
  public:
    virtual ~SendObserver() = default;
    // Before the request to recipient `index` (from 0) of `count`. False stops
    // the send here: this recipient and the ones after it get no request.
    virtual bool BeforeRecipient(int index, int count, const Text& recipient) = 0;
    // Called about every 50 ms while a connection or reply is awaited. False
    // stops the send at once: the connection is dropped, and a recipient
    // whose request is out is listed as Unknown.
    virtual bool Waiting() = 0;
    // Right before the request to recipient `index` leaves, once its
    // connection is made; again should it leave on a new connection after
    // all. A reason, for the user, holds it back: the send ends there as
    // refused, and no request follows. Nothing lets it go.
    virtual std::optional<Text> RequestLeaving(int index) {
        (void)index;
        return std::nullopt;
    }
    // As soon as the exchange with recipient `index` has ended with its
    // request sent: the reply as SendOutcome::replies will list it. Comes
    // before the send goes on or returns, so that a record kept from these
    // calls is true up to the moment the program might be killed.
    virtual void ReplyRead(int index, const RecipientReply& reply) {
        (void)index;
        (void)reply;
    }
};

// Sends the submission's message to each of its recipients in order, one
// GET of /send_mail.php each, over one connection to
// ConnectionHost(server, sender.serverNumber) while the server keeps it open
// (over TLS for an https server, whose certificate is checked before any
// request). sender.userId and sender.password must be filled (the caller
// refuses the send otherwise).
//
// A recipient whose reply line is not the success text is refused, and the
// send goes on with the next one; a second refusal right after the first
// ends the send when recipients are left, as then the server most likely
// refuses the sender rather than a name. A refusal with the server's
// kUnknownRecipientLine is about the name alone: it never counts toward
// that stop. An exchange that does not end in a complete reply ends the
// send too, and the message says what broke it. Each request goes out at
// most once, and only after the observer's RequestLeaving let it.
//
// A blank server number sends to kDefaultServerNumber and says so in
// defaultedServerNumber; the signature's block is appended to the message
// once for all recipients. An empty list is refused before any connection.
// More than kRecipientLimit recipients are refused after a connection has
// been made and closed without a request; a request target longer than the
// connection takes is refused before any connection.
SendOutcome SendMail(const MailSubmission& submission, SendObserver& observer);

} // namespace morvane
