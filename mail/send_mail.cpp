#include "mail/send_mail.h"

#include "mail/mail_connection.h"
#include "mail/mail_request.h"
#include "mail/network.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/reply_line.h"
#include "mail/server_messages.h"
#include "mail/signature_block.h"

#include <string>
#include <thread>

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

// The longest request target of the send, by the recipient whose encoding is
// longest: the other parts are the same for everyone. One pass over the list,
// which may be megabytes long.
size_t LongestTargetLength(const MailServer& server, std::string_view list, const MailRequestFields& fields) {
    std::string_view longest;
    size_t longestLength = 0;
    for (size_t end; (end = list.find(';')) != std::string_view::npos; list.remove_prefix(end + 1)) {
        const std::string_view recipient = list.substr(0, end);
        const size_t length = EncodeQueryValue(recipient).size();
        if (length > longestLength) {
            longestLength = length;
            longest = recipient;
        }
    }
    MailRequestFields withLongest = fields;
    withLongest.recipient = longest;
    return MailRequestTarget(server.mailHost, withLongest, server.scheme).size();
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

SendOutcome SendMail(SenderProfile& profile, const Text& userId, const Text& password, const Text& recipients,
                     const Text& subject, const Text& message, const MailServer& server,
                     SendObserver& observer) {
    SendOutcome outcome;
    const Text list = NormaliseRecipientList(recipients);
    const Text digest = PasswordDigest(password);
    DefaultServerNumber(profile);
    outcome.recipientCount = RecipientCount(list);

    const OpenedConnection opened = OpenMailConnection(server, ConnectionHost(server, profile.serverNumber));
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

    const Text body = WithSignatureBlock(message, profile.signature);
    const MailRequestFields fields{userId, digest, {}, subject, body};
    // Refused whole before the first request rather than halfway through.
    if (LongestTargetLength(server, list, fields) > kRequestTargetLimit) {
        Refuse(outcome, kMessageTooLongText);
        return outcome;
    }

    for (int i = 0; i < outcome.recipientCount; ++i) {
        const Text recipient = RecipientAt(list, i);
        if (!observer.BeforeRecipient(i, outcome.recipientCount, recipient)) {
            Cancel(outcome);
            return outcome;
        }
        MailRequestFields forRecipient = fields;
        forRecipient.recipient = recipient;
        const HttpReply reply =
            connection.Exchange(MailRequestTarget(server.mailHost, forRecipient, server.scheme), waiting);
        switch (reply.end) {
        case ExchangeEnd::NoConnection:
            Unreachable(outcome, reply.failure);
            return outcome;
        case ExchangeEnd::CertificateRejected:
            CertificateRejected(outcome, reply.failure);
            return outcome;
        case ExchangeEnd::Refused:
            Refuse(outcome, kRequestRefusedText);
            // Those before it did get the message; the box must not say otherwise.
            if (!outcome.replies.empty())
                outcome.message = RequestRefusedMidwayText(ConfirmedCount(outcome), outcome.recipientCount);
            return outcome;
        case ExchangeEnd::Cancelled:
            if (reply.requestSent) {
                outcome.replies.push_back({recipient, {}, Delivery::Unknown});
                observer.ReplyRead(i, outcome.replies.back());
            }
            Cancel(outcome);
            return outcome;
        case ExchangeEnd::NothingUsable:
            outcome.replies.push_back({recipient, {}, Delivery::NoReply});
            observer.ReplyRead(i, outcome.replies.back());
            outcome.message = Text(kUnknownErrorText);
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
        if (!confirmed) {
            outcome.message = ServerMessageText(outcome.replies.back().replyLine);
            if (server.scheme == Scheme::Http && IsRedirectToHttps(reply))
                outcome.advice = Text(kHttpsRequiredText);
            else if (IsHttpError(reply))
                outcome.advice = Text(HttpStatusAdvice(reply.status));
            return outcome;
        }
        observer.BetweenRecipients();
        // Give the rest of the time slice away, as between any two requests.
        std::this_thread::yield();
    }
    outcome.message = ServerMessageText(outcome.replies.back().replyLine);
    return outcome;
}

} // namespace morvane
