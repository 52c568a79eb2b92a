#include "mail/send_mail.h"

#include "mail/mail_connection.h"
#include "mail/mail_request.h"
#include "mail/network.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/reply_line.h"
#include "mail/server_messages.h"
#include "mail/signature_block.h"

#include <algorithm>
#include <string>

#include <strings.h>

namespace morvane {
namespace {

bool IsHttpError(const HttpReply& reply) {
    return reply.status != 0 && (reply.status < 200 || reply.status > 299);
}

bool IsRedirectToHttps(const HttpReply& reply) {
    const bool redirect =
        reply.status == 301 || reply.status == 302 || reply.status == 307 || reply.status == 308;
    return redirect && ::strncasecmp(reply.location.c_str(), "https://", 8) == 0;
}

// For an error status the user learns what the server said about the request
// rather than the last line of some error page.
Text JudgedLine(const HttpReply& reply) {
    if (!IsHttpError(reply))
        return ReplyLine(reply.body);
    Text line = std::to_string(reply.status);
    if (!reply.reasonPhrase.empty())
        line += " " + reply.reasonPhrase;
    return line;
}

// The longest request target of the send: the other parts are the same for
// everyone.
size_t LongestTargetLength(const MailRequestTargets& targets, const std::vector<Text>& list) {
    size_t longest = 0;
    for (const Text& recipient : list)
        longest = std::max(longest, targets.LengthFor(recipient));
    return longest;
}

// The server's own line for a name it has no player of: a player who left
// the game, a typing error.
bool IsUnknownRecipient(const HttpReply& reply, const Text& line) {
    return !IsHttpError(reply) && TrimSpaces(line) == kUnknownRecipientLine;
}

bool IsRefusal(const RecipientReply& reply) {
    return reply.delivery == Delivery::Answered && !reply.confirmed;
}

// A hostile server could refuse each name with a long line; the box names
// this many and counts the rest (the details list them all).
constexpr int kRefusalsNamed = 10;

Text RefusedLine(const SendOutcome& outcome) {
    Text line;
    int named = 0;
    int more = 0;
    for (const RecipientReply& reply : outcome.replies) {
        if (!IsRefusal(reply))
            continue;
        if (named == kRefusalsNamed) {
            ++more;
            continue;
        }
        line += (named++ == 0 ? "Abgelehnt: " : ", ") + ShownLine(reply.recipient) + " (" +
                (TrimSpaces(reply.replyLine).empty() ? Text("leere Antwort") : reply.replyLine) + ")";
    }
    if (more > 0)
        line += " und " + std::to_string(more) + " weitere";
    return line;
}

// Fills outcome.summary once the send has ended, for a send that made a
// request and did not reach everyone. `countSaid`: message already says how
// many got it.
void Summarise(SendOutcome& outcome, bool countSaid) {
    const int confirmed = ConfirmedCount(outcome);
    // With one recipient, the message alone says what became of it.
    if (outcome.replies.empty() || confirmed == outcome.recipientCount || outcome.recipientCount == 1)
        return;
    std::vector<Text> lines;
    if (!countSaid)
        lines.push_back(DeliveredToText(confirmed, outcome.recipientCount));
    if (Text refused = RefusedLine(outcome); !refused.empty())
        lines.push_back(std::move(refused));
    for (const RecipientReply& reply : outcome.replies)
        if (reply.delivery != Delivery::Answered)
            lines.push_back("Unbekannt, ob zugestellt: " + ShownLine(reply.recipient));
    for (const Text& line : lines)
        outcome.summary += (outcome.summary.empty() ? "" : "\n") + line;
}

void Cancel(SendOutcome& outcome) {
    outcome.cancelled = true;
    const bool oneUnknown = !outcome.replies.empty() && outcome.replies.back().delivery == Delivery::Unknown;
    outcome.message = CancelledText(ConfirmedCount(outcome), outcome.recipientCount, oneUnknown);
}

void Refuse(SendOutcome& outcome, std::string_view text) {
    outcome.refused = true;
    outcome.message = Text(text);
}

// No connection (or no new one for a later recipient): those served before
// did get the message, and the box must say so.
void Unreachable(SendOutcome& outcome, const Text& reason) {
    outcome.message = outcome.replies.empty()
                          ? Text(kServerUnreachableText)
                          : ServerUnreachableMidwayText(ConfirmedCount(outcome), outcome.recipientCount);
    outcome.reason = reason;
}

void CertificateRejected(SendOutcome& outcome, const Text& reason) {
    outcome.message = outcome.replies.empty()
                          ? Text(kCertificateRejectedText)
                          : CertificateRejectedMidwayText(ConfirmedCount(outcome), outcome.recipientCount);
    outcome.reason = reason;
}

} // namespace

int ConfirmedCount(const SendOutcome& outcome) {
    int confirmed = 0;
    for (const RecipientReply& reply : outcome.replies)
        confirmed += reply.confirmed ? 1 : 0;
    return confirmed;
}

Text RecipientsToSendAgain(const SendOutcome& outcome, const std::vector<Text>& list) {
    Text rest;
    for (std::size_t i = outcome.replies.size(); i < list.size(); ++i)
        rest += list[i] + ";";
    for (const RecipientReply& reply : outcome.replies)
        if (IsRefusal(reply))
            rest += reply.recipient + ";";
    return rest;
}

SendOutcome SendMail(const MailSubmission& submission, SendObserver& observer) {
    SendOutcome outcome;
    const MailSender& sender = submission.sender;
    const MailServer& server = submission.server;
    const std::vector<Text>& list = submission.recipients;
    const Text serverNumber = ServerNumberOrDefault(sender.serverNumber);
    if (serverNumber != sender.serverNumber)
        outcome.defaultedServerNumber = serverNumber;
    outcome.recipientCount = static_cast<int>(list.size());
    if (list.empty()) {
        Refuse(outcome, kNoRecipientText);
        return outcome;
    }

    const OpenedConnection opened = OpenMailConnection(server, ConnectionHost(server, serverNumber));
    if (opened.connection == nullptr) {
        Unreachable(outcome, opened.failure);
        return outcome;
    }
    MailConnection& connection = *opened.connection;
    if (!connection.Ready()) {
        Refuse(outcome, kRequestRefusedText);
        return outcome;
    }
    const auto waiting = [&observer] { return observer.Waiting(); };
    if (outcome.recipientCount > kRecipientLimit) {
        // An unreachable server is reported as such even for an oversized list.
        const HttpReply probe = connection.Probe(waiting);
        switch (probe.end) {
        case ExchangeEnd::Complete:
            outcome.message = Text(kSpamLimitText);
            break;
        case ExchangeEnd::Cancelled:
            Cancel(outcome);
            break;
        case ExchangeEnd::Refused:
            Refuse(outcome, kRequestRefusedText);
            break;
        case ExchangeEnd::CertificateRejected:
            CertificateRejected(outcome, probe.failure);
            break;
        default:
            Unreachable(outcome, probe.failure);
            break;
        }
        return outcome;
    }

    const Text digest = PasswordDigest(sender.password);
    const Text body = WithSignatureBlock(submission.message, sender.signature);
    const MailRequestTargets targets(server.mailHost, {sender.userId, digest, {}, submission.subject, body},
                                     server.scheme);
    // Refused whole before the first request rather than halfway through.
    if (LongestTargetLength(targets, list) > kRequestTargetLimit) {
        Refuse(outcome, kMessageTooLongText);
        return outcome;
    }

    bool refusedBefore = false;
    for (int i = 0; i < outcome.recipientCount; ++i) {
        const Text& recipient = list[static_cast<std::size_t>(i)];
        if (!observer.BeforeRecipient(i, outcome.recipientCount, recipient)) {
            Cancel(outcome);
            Summarise(outcome, true);
            return outcome;
        }
        std::optional<Text> withheld;
        const auto leaving = [&observer, &withheld, i] {
            withheld = observer.RequestLeaving(i);
            return !withheld;
        };
        const HttpReply reply = connection.Exchange(targets.For(recipient), waiting, leaving);
        switch (reply.end) {
        case ExchangeEnd::NoConnection:
            Unreachable(outcome, reply.failure);
            Summarise(outcome, true);
            return outcome;
        case ExchangeEnd::CertificateRejected:
            CertificateRejected(outcome, reply.failure);
            Summarise(outcome, true);
            return outcome;
        case ExchangeEnd::Refused:
            Refuse(outcome, kRequestRefusedText);
            // Those before it did get the message; the box must not say otherwise.
            if (!outcome.replies.empty())
                outcome.message = RequestRefusedMidwayText(ConfirmedCount(outcome), outcome.recipientCount);
            Summarise(outcome, true);
            return outcome;
        case ExchangeEnd::Cancelled:
            if (reply.requestSent) {
                outcome.replies.push_back({recipient, {}, Delivery::Unknown});
                observer.ReplyRead(i, outcome.replies.back());
            }
            Cancel(outcome);
            Summarise(outcome, true);
            return outcome;
        case ExchangeEnd::Withheld:
            outcome.refused = true;
            outcome.message =
                RecordRefusedText(withheld.value_or(Text()), ConfirmedCount(outcome), outcome.recipientCount);
            Summarise(outcome, true);
            return outcome;
        case ExchangeEnd::NothingUsable:
            outcome.replies.push_back({recipient, {}, Delivery::NoReply});
            observer.ReplyRead(i, outcome.replies.back());
            outcome.message = TransportFailureText(reply.breakdown);
            Summarise(outcome, false);
            return outcome;
        case ExchangeEnd::Complete:
            break;
        }
        const Text line = JudgedLine(reply);
        // A blank line of any length is a blank line, not a cut one.
        const bool confirmed = !IsHttpError(reply) && IsSuccessLine(line);
        outcome.replies.push_back(
            {recipient, TrimSpaces(line).empty() ? Text() : ShownLine(line), Delivery::Answered, confirmed});
        observer.ReplyRead(i, outcome.replies.back());
        // A name the server does not know says nothing about the sender.
        const bool countsTowardStop = !confirmed && !IsUnknownRecipient(reply, line);
        if (!confirmed) {
            if (server.scheme == Scheme::Http && IsRedirectToHttps(reply))
                outcome.advice = Text(kHttpsRequiredText);
            else if (IsHttpError(reply))
                outcome.advice = Text(HttpStatusAdvice(reply.status));
            // With nobody left there is nothing to stop.
            if (refusedBefore && countsTowardStop && i + 1 < outcome.recipientCount) {
                outcome.message = ServerMessageText(outcome.replies.back().replyLine);
                Summarise(outcome, false);
                outcome.summary = Text(kStoppedAfterTwoRefusalsText) + "\n" + outcome.summary;
                return outcome;
            }
        }
        refusedBefore = countsTowardStop;
    }
    if (outcome.replies.back().confirmed && ConfirmedCount(outcome) < outcome.recipientCount) {
        // The last one got it, an earlier one did not: the success line would
        // hide that, so the count heads the box.
        outcome.message = DeliveredToText(ConfirmedCount(outcome), outcome.recipientCount);
        Summarise(outcome, true);
    } else {
        outcome.message = ServerMessageText(outcome.replies.back().replyLine);
        Summarise(outcome, false);
    }
    return outcome;
}

} // namespace morvane
