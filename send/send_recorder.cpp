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

// The text of the "Fehler" box for a write to the log, or empty.
Text ProblemText(const SentLogWrite& write) {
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

Text LogSend(const SentRecord& record, const SendOutcome& outcome) {
    if (outcome.replies.empty())
        return {};
    return ProblemText(AppendToSentLog(record));
}

SendRecorder::SendRecorder(SendObserver& shown, const SendRequest& request)
    : shown_(shown), request_(request), record_(RecordOfSend(request, {})) {}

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

void SendRecorder::ReplyRead(int index, const RecipientReply& reply) {
    shown_.ReplyRead(index, reply);
    const std::size_t place = static_cast<std::size_t>(index);
    if (place < record_.recipients.size())
        Note(place, RecipientOf(record_.recipients[place].name, reply));
}

void SendRecorder::Note(std::size_t index, const SentRecipient& recipient) {
    if (failure_)
        return;
    const SaveResult noted = recording_.Note(index, recipient);
    if (!noted.ok)
        Fail(noted);
    else
        record_.recipients[index] = recipient;
}

// A record with a step missing would tell a wrong story after a crash (a
// recipient served but shown "unbekannt" at best), so the whole of it is
// taken back.
void SendRecorder::Fail(const SaveResult& failure) {
    failure_ = failure;
    recording_.Withdraw();
}

Text SendRecorder::Finish(const SendOutcome& outcome) {
    if (!begun_)
        return {};
    if (outcome.replies.empty()) {
        // No request went out after all: nothing to record.
        recording_.Withdraw();
        // Built field by field: GCC 12 wrongly warns -Wmaybe-uninitialized
        // on the braced form in optimised builds.
        SentLogWrite setAside;
        setAside.setAsideAs = opened_.setAsideAs;
        setAside.setAsideBecause = opened_.setAsideBecause;
        return ProblemText(setAside);
    }
    const SentRecord settled = RecordOfSend(request_, outcome);
    // What the replies did not settle: a recipient whose request never went
    // out after all, though it was about to.
    for (std::size_t i = 0; i < settled.recipients.size() && !failure_; ++i)
        if (settled.recipients[i] != record_.recipients[i])
            Note(i, settled.recipients[i]);
    if (!failure_) {
        if (const SaveResult ended = recording_.End(); !ended.ok)
            Fail(ended);
    }
    if (!failure_)
        return ProblemText(opened_);
    // Under the number the step-by-step record had, so that a follow-up
    // started from this send's box still finds it.
    SentLogWrite whole = AppendToSentLog(settled, {recording_.Number(), request_.follows});
    if (whole.setAsideAs.empty()) {
        whole.setAsideAs = opened_.setAsideAs;
        whole.setAsideBecause = opened_.setAsideBecause;
    }
    return ProblemText(whole);
}

} // namespace morvane
