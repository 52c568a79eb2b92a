// The log of sent messages: every send that made at least one request, kept
// in the working folder as the file sent_messages.log (owner only, 0600).
//
// The file is a sequence of entries, oldest first, each written whole at the
// end of the file and never changed in place:
//
//   #gesendet <payload length> <MD5 of the payload, 32 lower-case hex digits> LF
//   <payload>
//
// The payload is a sequence of fields, each "<name> <value length> LF <value
// bytes> LF". Values are cp1252 bytes, taken as they are. The first field
// says what the entry is:
//
//   zeit     A whole send (what earlier versions wrote, and what a send whose
//            step-by-step record failed is written as): zeit (seconds since
//            1970 UTC, decimal), betreff, nachricht, signatur, then per
//            recipient an (the name), ergebnis (one of the words of
//            OutcomeWord) and, for "abgelehnt" only, antwort (the server's
//            line). Between signatur and the first an, a send written whole
//            by this version may hold sendung (its number) and folgt (below).
//   beginn   A send opens, before its first request: beginn (the send's
//            number, decimal, which its later entries repeat), zeit,
//            betreff, nachricht, signatur, folgt (only for a follow-up: the
//            number of the first send of the message it continues), then an
//            (the name) for every recipient of the list. Every recipient
//            starts "nicht gesendet".
//   sendung  One recipient's outcome, written as soon as its reply is read:
//            sendung (the send's number), nummer (the recipient's place in
//            the list, from 0), ergebnis and, for "abgelehnt", antwort. The
//            end of the send adds the outcomes the replies did not settle;
//            the last entry for a recipient counts.
//   ende     The send is over: ende (the send's number). The file is synced
//            to the disk (fdatasync) here, once per send.
//
// So a send that a kill or a crash cut short still leaves a true record: the
// recipients served and the ones refused as they were, the one after the
// last of them "unbekannt" (its request may have been out), the rest "nicht
// gesendet". Having no "ende", it loads as unfinished, until
// CloseUnfinishedSends adds one. Entries of a send whose "beginn" is missing
// belong to nothing and are skipped. One write per recipient, and one sync
// per send, keep the record's cost small beside the exchange itself.
//
// A message and its follow-ups are separate sends here, each counted on its
// own against the bounds below; GroupSentMessages puts them together. Sends
// written before follow-ups were recorded have no folgt: each stands as a
// message of its own. (Versions before follow-ups take an entry with folgt
// or sendung for a damaged one: they skip it, and their rewrites leave it
// out.)
//
// An entry is whole or absent: one that a kill or a power cut tore, or bytes
// that got garbled or were appended by hand, fail the length, the checksum or
// the field rules and are skipped; reading goes on at the next "#gesendet "
// found after them, so every entry before and after stays. Loading and the
// rewrites of adding and tidying trust only entries whose checksum matches:
// a header whose length runs into the entries behind it never takes them
// along. (Whether a rewrite is due is decided from the headers alone, which
// at worst makes it come a send early or late.) A rewrite (below) keeps only
// the entries that belong to a kept send; damaged bytes are left out of it.
//
// The file holds at most kMaxSentLogEntries sends and kMaxSentLogBytes
// bytes. A send that would pass either bound drops the oldest sends in one
// atomic rewrite, down to kKeptSentLogEntries and kKeptSentLogBytes (with
// room for the send's own entries), so that the rewrite, which costs the
// whole file, comes once per hundred sends or so and not with every one;
// any other entry is appended in one write. An append that fails (a full
// disk) puts the file back to its length before it. TidySentLog makes that
// rewrite ahead of time, when no one waits for it (the program calls it once
// its window is gone), so that the sends of the next run are appends.
//
// The file is read with plain reads, never mapped: another program may
// shorten it meanwhile, and some file systems cannot map files at all.
//
// A file larger than kMaxSentLogBytes, or one that cannot be read (no access,
// a folder), is never read, changed or deleted: the load says so, and the
// next send renames it, bytes untouched, to a free name beside it and starts
// a new file, so that neither the old entries nor the new ones are lost.
#pragma once

#include "storage/save_result.h"
#include "storage/sent_record.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvane {

// Lies in the current working directory.
inline constexpr std::string_view kSentLogFileName = "sent_messages.log";

inline constexpr std::size_t kMaxSentLogBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxSentLogEntries = 1000;
// What a rewrite leaves, the new entry included.
inline constexpr std::size_t kKeptSentLogBytes = kMaxSentLogBytes / 10 * 9;
inline constexpr std::size_t kKeptSentLogEntries = kMaxSentLogEntries / 10 * 9;

// One whole entry for the record ("zeit" first): header and payload. The
// link's fields are written when they are not empty.
Text SentLogEntry(const SentRecord& record, const SentLink& link = {});

// Every send of the bytes, oldest first, put together from its entries;
// whatever is not a whole entry is skipped. At most the newest
// kMaxSentLogEntries.
std::vector<SentRecord> ParseSentLog(std::string_view bytes);

enum class SentLogState {
    Read,       // records holds every whole entry
    Missing,    // no file yet: no sends recorded
    TooLarge,   // larger than kMaxSentLogBytes; not read and left as it is
    Unreadable, // there, but cannot be read (no access, a folder); left as it is
};

struct SentLogLoad {
    SentLogState state = SentLogState::Missing;
    std::vector<SentRecord> records; // oldest first
    std::vector<SentLink> links;     // one per record: its number and the send it follows
    // Places in `records` of the sends that opened but never ended: the
    // program was killed or crashed while sending.
    std::vector<std::size_t> unfinished;
};

SentLogLoad LoadSentLog();

struct SentLogWrite {
    SaveResult saved;
    // Set when the file was too large or unreadable: the name it now has,
    // and why it was moved (TooLarge or Unreadable).
    Text setAsideAs;
    SentLogState setAsideBecause = SentLogState::Read;
};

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

// A quick look, without loading the records: false when the log surely
// holds no unfinished send, as it does after every send that ended.
bool MayHoldUnfinishedSend();

// Adds an "ende" to every unfinished send, once the user has been told of
// it; a log without one is left as it is.
[[nodiscard]] SaveResult CloseUnfinishedSends();

// Drops the oldest sends down to kKeptSentLogEntries and kKeptSentLogBytes
// in one atomic rewrite, when there are more; otherwise, and for a file the
// log cannot use, touches nothing.
[[nodiscard]] SaveResult TidySentLog();

} // namespace morvane
