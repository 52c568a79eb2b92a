#include "mail/send_mail.h"

#include "mail/mail_connection.h"
#include "mail/mail_request.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/reply_line.h"
#include "mail/server_messages.h"
#include "mail/signature_block.h"

#include <string>
#include <thread>

namespace morvane {
namespace {

bool IsHttpError(const HttpReply& reply) {
    return reply.status != 0 && (reply.status < 200 || reply.status > 299);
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

} // namespace

SendOutcome SendMail(SenderProfile& profile, const Text& userId, const Text& password, const Text& recipients,
                     const Text& subject, const Text& message, const MailServer& server,
                     SendObserver& observer) {
    SendOutcome outcome;
    const Text list = NormaliseRecipientList(recipients);
    const Text digest = PasswordDigest(password);
    if (TrimSpaces(profile.serverNumber).empty())
        profile.serverNumber = "1";
    outcome.recipientCount = RecipientCount(list);

    MailConnection connection(server, ConnectionHost(server, profile.serverNumber));
    const auto waiting = [&observer] { observer.Waiting(); };
    if (outcome.recipientCount > kRecipientLimit) {
        // An unreachable server is reported as such even for an oversized list.
        outcome.message = Text(connection.Probe(waiting) ? kSpamLimitText : kServerUnreachableText);
        return outcome;
    }

    const Text body = WithSignatureBlock(message, profile.signature);
    for (int i = 0; i < outcome.recipientCount; ++i) {
        const Text recipient = RecipientAt(list, i);
        if (!observer.BeforeRecipient(i, outcome.recipientCount, recipient)) {
            outcome.cancelled = true;
            outcome.message = CancelledText(static_cast<int>(outcome.replies.size()), outcome.recipientCount);
            return outcome;
        }
        const Text target = MailRequestTarget(server.mailHost, {userId, digest, recipient, subject, body});
        const HttpReply reply = connection.Exchange(target, waiting);
        if (!reply.requestSent) {
            outcome.message = Text(kServerUnreachableText);
            return outcome;
        }
        const Text line = JudgedLine(reply);
        outcome.replies.push_back({recipient, line});
        if (IsHttpError(reply) || !IsSuccessLine(line)) {
            outcome.message = ServerMessageText(line);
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
