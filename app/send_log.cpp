#include "app/send_log.h"

#include "mail/recipient_list.h"
#include "storage/sent_log.h"

namespace morvane {
namespace {

RecipientOutcome OutcomeOf(const RecipientReply& reply) {
    if (reply.confirmed)
        return RecipientOutcome::Delivered;
    return reply.delivery == Delivery::Answered ? RecipientOutcome::Refused : RecipientOutcome::Unknown;
}

} // namespace

SentRecord RecordOfSend(const SendOutcome& outcome, const Text& recipients, const Text& subject,
                        const Text& message, const Text& signature, std::int64_t sentAt) {
    SentRecord record{sentAt, subject, message, signature, {}};
    // The send went down this same list, one reply per request in order.
    const std::vector<Text> list = CleanRecipientList(recipients);
    for (std::size_t i = 0; i < list.size(); ++i) {
        SentRecipient recipient{list[i], RecipientOutcome::NotSent, {}};
        if (i < outcome.replies.size()) {
            const RecipientReply& reply = outcome.replies[i];
            recipient.outcome = OutcomeOf(reply);
            if (recipient.outcome == RecipientOutcome::Refused)
                recipient.serverLine = reply.replyLine;
        }
        record.recipients.push_back(std::move(recipient));
    }
    return record;
}

Text LogSend(const SentRecord& record, const SendOutcome& outcome) {
    if (outcome.replies.empty())
        return {};
    const SentLogWrite write = AppendToSentLog(record);
    const Text file(kSentLogFileName);
    if (!write.saved.ok)
        return "Die Nachricht wurde nicht in die Liste der gesendeten Nachrichten (" + file +
               ") eingetragen.\n" + write.saved.reason;
    if (write.setAsideAs.empty())
        return {};
    const Text why = write.setAsideBecause == SentLogState::TooLarge ? Text("war gr\xF6\xDF"
                                                                            "er als 16 MiB")
                                                                     : Text("lie\xDF sich nicht lesen");
    return "Die Datei " + file + " " + why + ". Sie hei\xDFt jetzt " + write.setAsideAs +
           " und ist unver\xE4ndert.\nDie gesendeten Nachrichten stehen ab jetzt in einer neuen " + file +
           ".";
}

} // namespace morvane
