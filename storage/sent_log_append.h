// Adding to the log of sent messages: a send written whole, or recorded as
// it goes, and the end of the sends a kill cut short.
//
// Every entry is appended in one write, after the log has been made ready
// for it (sent_log_file.h: a file the log cannot use moved aside, one that
// would pass its bounds rewritten). An append that fails (a full disk) takes
// back the bytes of that one entry, so no half entry stays behind; entries
// already in the file are never cut away. A kill midway leaves a torn entry,
// which loading skips.
//
// A send recorded as it goes is on the disk before each of its requests
// leaves: its opening and the anfrage for that recipient are synced
// (fdatasync, and the folder with the first, so that a new or rewritten file
// is found under its name) before Request returns. An outcome is written as
// soon as its reply is read and reaches the disk with the next sync. So
// whatever ends the program or the system (a kill, a crash, a power cut),
// the log tells who was served, whose request may have been out without its
// reply recorded ("unbekannt"), and who got no request ("nicht gesendet").
// Having no "ende", such a send loads as unfinished, until
// CloseUnfinishedSends adds one. One sync per request, none for an outcome,
// keeps the record's cost small beside the exchange itself.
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

// A send recorded as it goes: Begin before its first request, Request before
// each request leaves, Note for each recipient's outcome, End when it is
// over.
class SentLogRecording {
  public:
    SentLogRecording() = default;
    // Closes the file without an "ende": a recording not ended stays
    // unfinished, as it would after a kill.
    ~SentLogRecording();
    SentLogRecording(const SentLogRecording&) = delete;
    SentLogRecording& operator=(const SentLogRecording&) = delete;

    // Readies the log for the send of the record's time, texts and
    // recipient names (their outcomes are not looked at: all start "nicht
    // gesendet"), following the message `follows`: makes room within the
    // bounds, and moves an unusable file aside, as AppendToSentLog does; its
    // own number is made here. Writes nothing of the send: a send that makes
    // no request leaves no record.
    [[nodiscard]] SentLogWrite Begin(const SentRecord& record, const Text& follows = {});
    // The request to recipient `index` is about to go out: its anfrage, with
    // the send's opening before the first, is on the disk when this returns
    // ok. On failure the request must not go out.
    [[nodiscard]] SaveResult Request(std::size_t index);
    // The outcome of recipient `index`; its name is not looked at. Reaches
    // the disk with the next Request or End.
    [[nodiscard]] SaveResult Note(std::size_t index, const SentRecipient& outcome);
    // Ends the send and syncs the file to the disk.
    [[nodiscard]] SaveResult End();

    // True once the opening is in the file: the send is recorded.
    bool Recorded() const { return recorded_; }
    // The number Begin gave the send, which its follow-ups name; empty
    // before Begin.
    const Text& Number() const { return number_; }

  private:
    void CloseFile();

    int fd_ = -1;
    Text number_;
    Text opening_; // written with the first request
    bool recorded_ = false;
};

// Adds an "ende" to every unfinished send, once the user has been told of
// it; a log without one is left as it is.
[[nodiscard]] SaveResult CloseUnfinishedSends();

} // namespace morvane
