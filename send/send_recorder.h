// How a send reaches the log of sent messages: what is recorded of it while
// it runs, and the text the user is to be told when recording it went wrong.
// Shows nothing; the windows put the texts into boxes.
#pragma once

#include "mail/send_mail.h"
#include "send/send_request.h"
#include "storage/sent_log.h"
#include "storage/sent_record.h"

#include <optional>

namespace morvane {

// The request's whole recipient list with what became of each: the ones
// that got a request as their replies in `outcome` say (a refused one
// "abgelehnt" with its line, though the send went on), the rest "nicht
// gesendet".
SentRecord RecordOfSend(const SendRequest& request, const SendOutcome& outcome);

// Adds the send to the log whole, if it made at least one request. Empty
// when all went well; otherwise the text of a "Fehler" box: the send was not
// recorded, and why, or the old log file was moved aside to make room for a
// new one.
Text LogSend(const SentRecord& record, const SendOutcome& outcome);

// Records a send in the log while it runs, so that a kill at any moment
// leaves a true record. It stands between SendMail and the observer that
// shows the send, passes every call on, and writes: the opening of the
// record just before the first request, each outcome as soon as its reply
// is read, and the end (synced to the disk) in Finish.
//
// A send that makes no request leaves no record. A step that fails (a full
// disk) takes back what the send had written, and Finish tries the record
// once more whole, with the same number. A follow-up names the first send
// of the message it continues (the request's `follows`).
class SendRecorder final : public SendObserver {
  public:
    // `request` is the one SendMail is given; it must outlive the recorder.
    SendRecorder(SendObserver& shown, const SendRequest& request);

    bool BeforeRecipient(int index, int count, const Text& recipient) override;
    bool Waiting() override;
    void ReplyRead(int index, const RecipientReply& reply) override;

    // Once SendMail has returned `outcome`: ends the record. Empty when all
    // went well; else the text of a "Fehler" box, as LogSend gives it.
    Text Finish(const SendOutcome& outcome);

    // The send's number in the log, which a follow-up of it names; empty
    // until the first request is about to go out.
    const Text& Number() const { return recording_.Number(); }

  private:
    void Note(std::size_t index, const SentRecipient& recipient);
    void Fail(const SaveResult& failure);

    SendObserver& shown_;
    const SendRequest& request_;
    SentRecord record_; // the whole list, each recipient as recorded so far
    SentLogRecording recording_;
    bool begun_ = false;
    SentLogWrite opened_; // what Begin reported: an old file moved aside
    std::optional<SaveResult> failure_;
};

} // namespace morvane
