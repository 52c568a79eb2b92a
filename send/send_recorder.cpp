#include "send/send_recorder.h"

namespace morvane {
namespace {

RecipientOutcome OutcomeOf(const RecipientReply& reply) {
    if (reply.confirmed)
        return RecipientOutcome::Delivered;
    return reply.delivery == Delivery::Answered ? RecipientOutcome::Refused : RecipientOutcome::Unknown;
}

SentRecipient RecipientOf(const Text& name, const RecipientReply& reply) {
    SentRecipient recipient{name, OutcomeOf(reply), {}};
    if (recipient.outcome == RecipientOutcome::Refused)
        recipient.serverLine = reply.replyLine;
    return recipient;
}

// The text of the "Fehler" box for an old log file moved aside, or empty.
Text SetAsideText(const SentLogWrite& write) {
    if (write.setAsideAs.empty())
        return {};
    const Text file(kSentLogFileName);
    const Text why = write.setAsideBecause == SentLogState::TooLarge ? Text("war gr\xF6\xDF"
                                                                            "er als 16 MiB")
                                                                     : Text("lie\xDF sich nicht lesen");
    return "Die Datei " + file + " " + why + ". Sie hei\xDFt jetzt " + write.setAsideAs +
           " und ist unver\xE4ndert.\nDie gesendeten Nachrichten stehen ab jetzt in einer neuen " + file +
           ".";
}

Text Joined(const Text& first, const Text& second) {
    return first.empty() || second.empty() ? first + second : first + "\n" + second;
}

} // namespace

SentRecord RecordOfSend(const SendRequest& request, const SendOutcome& outcome) {
    const MailSubmission& mail = request.mail;
    SentRecord record{request.sentAt, mail.subject, mail.message, mail.sender.signature, {}};
    // The send went down this same list, one reply per request in order.
    const std::vector<Text>& list = mail.recipients;
    for (std::size_t i = 0; i < list.size(); ++i)
        record.recipients.push_back(i < outcome.replies.size()
                                        ? RecipientOf(list[i], outcome.replies[i])
                                        : SentRecipient{list[i], RecipientOutcome::NotSent, {}});
    return record;
}

SendRecorder::SendRecorder(SendObserver& shown, const SendRequest& request)
    : shown_(shown), request_(request), record_(RecordOfSend(request, {})),
      requested_(record_.recipients.size(), false) {}

bool SendRecorder::BeforeRecipient(int index, int count, const Text& recipient) {
    if (!shown_.BeforeRecipient(index, count, recipient))
        return false;
    if (!begun_) {
        begun_ = true;
        opened_ = recording_.Begin(record_, request_.follows);
        if (!opened_.saved.ok)
            failure_ = opened_.saved;
    }
    return true;
}

bool SendRecorder::Waiting() {
    return shown_.Waiting();
}

std::optional<Text> SendRecorder::RequestLeaving(int index) {
    if (std::optional<Text> held = shown_.RequestLeaving(index))
        return held;
    const std::size_t place = static_cast<std::size_t>(index);
    if (!failure_ && place < requested_.size()) {
        // Marked first: should the anfrage be in the file though the sync
        // failed, the end still says that the request never left.
        requested_[place] = true;
        if (const SaveResult noted = recording_.Request(place); !noted.ok)
            failure_ = noted;
    }
    if (!failure_)
        return std::nullopt;
    told_ = true;
    return failure_->reason;
}

void SendRecorder::ReplyRead(int index, const RecipientReply& reply) {
    shown_.ReplyRead(index, reply);
    const std::size_t place = static_cast<std::size_t>(index);
    // After a failure nothing more is written until the end: the next
    // request is held back in any case.
    if (!failure_ && place < record_.recipients.size())
        Note(place, RecipientOf(record_.recipients[place].name, reply));
}

bool SendRecorder::Note(std::size_t index, const SentRecipient& recipient) {
    const SaveResult noted = recording_.Note(index, recipient);
    if (!noted.ok) {
        failure_ = noted;
        return false;
    }
    record_.recipients[index] = recipient;
    requested_[index] = false;
    return true;
}

Text SendRecorder::Finish(const SendOutcome& outcome) {
    if (!recording_.Recorded())
        return SetAsideText(opened_);
    // What the replies did not settle, or what a failure kept from the log:
    // a recipient whose request was about to go out but never did, one
    // whose outcome could not be written.
    const SentRecord settled = RecordOfSend(request_, outcome);
    SaveResult closed;
    for (std::size_t i = 0; i < settled.recipients.size() && closed.ok; ++i)
        if (settled.recipients[i] != record_.recipients[i] || requested_[i])
            if (!Note(i, settled.recipients[i]))
                closed = *failure_;
    if (closed.ok)
        closed = recording_.End();
    if (closed.ok || told_)
        return SetAsideText(opened_);
    // What is in the log stays as it is: a send without its end, which the
    // next start tells of.
    return Joined(SetAsideText(opened_), "Das Ende der Sendung konnte nicht in " + Text(kSentLogFileName) +
                                             " vermerkt werden: " + closed.reason +
                                             "\nDer n\xE4"
                                             "chste Start meldet sie als unterbrochen.");
}

} // namespace morvane
