// Adding to the log of sent messages: a send written whole, or recorded as
// it goes, and the end of the sends a kill cut short.
//
// Every entry is appended in one write, after the log has been made ready
// for it (sent_log_file.h: a file the log cannot use moved aside, one that
// would pass its bounds rewritten). An append that fails (a full disk) puts
// the file back to its length before it, so no half entry stays behind; a
// kill midway leaves a torn entry, which loading skips.
//
// So a send that a kill or a crash cut short still leaves a true record: the
// recipients served and the ones refused as they were, the one after the
// last of them "unbekannt" (its request may have been out), the rest "nicht
// gesendet". Having no "ende", it loads as unfinished, until
// CloseUnfinishedSends adds one. One write per recipient, and one sync to the
// disk (fdatasync) per send, at its end, keep the record's cost small beside
// the exchange itself.
#pragma once

#include "storage/save_result.h"
#include "storage/sent_log_file.h"
#include "storage/sent_record.h"

#include <cstddef>

namespace morvane {

// Adds the record as the newest entry. A failure (the folder cannot be
// written, the disk is full) says why and leaves every earlier entry as it
// was; an entry larger than kMaxSentLogBytes alone is refused.
[[nodiscard]] SentLogWrite AppendToSentLog(const SentRecord& record, const SentLink& link = {});

// A send recorded as it goes: Begin before its first request, Note for each
// recipient's outcome, End when it is over. Each step is one append; a step
// that fails leaves the file as it was before that step.
class SentLogRecording {
  public:
    SentLogRecording() = default;
    // Closes the file without an "ende": a recording not ended stays
    // unfinished, as it would after a kill.
    ~SentLogRecording();
    SentLogRecording(const SentLogRecording&) = delete;
    SentLogRecording& operator=(const SentLogRecording&) = delete;

    // Opens the send with the record's time, texts, recipient names (their
    // outcomes are not looked at: all start "nicht gesendet") and the
    // message it follows; its own number is made here. Makes room
    // within the bounds first, and moves an unusable file aside, as
    // AppendToSentLog does. On failure nothing is recorded.
    [[nodiscard]] SentLogWrite Begin(const SentRecord& record, const Text& follows = {});
    // The outcome of recipient `index` of the opened send; its name is not
    // looked at.
    [[nodiscard]] SaveResult Note(std::size_t index, const SentRecipient& outcome);
    // Ends the send and syncs the file to the disk.
    [[nodiscard]] SaveResult End();
    // Takes back everything since Begin, when the send is not to be
    // recorded after all (it made no request, or a step failed).
    void Withdraw();

    bool IsOpen() const { return fd_ >= 0; }
    // The number Begin gave the send, which its follow-ups name; empty
    // before Begin.
    const Text& Number() const { return number_; }

  private:
    void CloseFile();

    int fd_ = -1;
    long long start_ = 0; // the file's length before Begin
    Text number_;
};

// Adds an "ende" to every unfinished send, once the user has been told of
// it; a log without one is left as it is.
[[nodiscard]] SaveResult CloseUnfinishedSends();

} // namespace morvane
