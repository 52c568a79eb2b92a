// How a send reaches the log of sent messages: what is recorded of it while
// it runs, and the text the user is to be told when recording it went wrong.
// Shows nothing; the windows put the texts into boxes.
#pragma once

#include "mail/send_mail.h"
#include "send/send_request.h"
#include "storage/sent_log.h"
#include "storage/sent_record.h"

#include <optional>
#include <vector>

namespace morvane {

// The request's whole recipient list with what became of each: the ones
// that got a request as their replies in `outcome` say (a refused one
// "abgelehnt" with its line, though the send went on), the rest "nicht
// gesendet".
SentRecord RecordOfSend(const SendRequest& request, const SendOutcome& outcome);

// Records a send in the log while it runs, so that whatever ends the
// program or the system leaves a true record. It stands between SendMail
// and the observer that shows the send, passes every call on, and writes:
// before each request leaves, that it is about to (with the send's opening
// before the first), on the disk before the request goes; each outcome as
// soon as its reply is read; the end (synced to the disk) in Finish.
//
// No request leaves unrecorded: when the log cannot take an entry (a full
// disk, a folder that cannot be written), the request is held back with the
// reason, and the send ends there. What is in the log stays: the next start
// tells of a send whose end could not be written. A send that makes no
// request leaves no record. A follow-up names the first send of the message
// it continues (the request's `follows`).
class SendRecorder final : public SendObserver {
  public:
    // `request` is the one SendMail is given; it must outlive the recorder.
    SendRecorder(SendObserver& shown, const SendRequest& request);

    bool BeforeRecipient(int index, int count, const Text& recipient) override;
    bool Waiting() override;
    std::optional<Text> RequestLeaving(int index) override;
    void ReplyRead(int index, const RecipientReply& reply) override;

    // Once SendMail has returned `outcome`: ends the record. Empty when all
    // went well or the trouble was told already (the send's own message
    // says why it was held back); else the text of a "Fehler" box: the old
    // log file was moved aside to make room for a new one, or the send's end
    // could not be written.
    Text Finish(const SendOutcome& outcome);

    // The send's number in the log, which a follow-up of it names; empty
    // while nothing of it is recorded.
    Text Number() const { return recording_.Recorded() ? recording_.Number() : Text(); }

  private:
    bool Note(std::size_t index, const SentRecipient& recipient);

    SendObserver& shown_;
    const SendRequest& request_;
    SentRecord record_;           // the whole list, each recipient as the log has it
    std::vector<bool> requested_; // an anfrage is in the log, and no outcome yet
    SentLogRecording recording_;
    bool begun_ = false;
    SentLogWrite opened_; // what Begin reported: an old file moved aside
    std::optional<SaveResult> failure_;
    bool told_ = false; // failure_ held a request back, so the send's message says it
};

} // namespace morvane
