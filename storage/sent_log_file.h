// The log's file, sent_messages.log in the working folder (owner only,
// 0600), and the bounds it is kept within: reading it, loading its sends,
// and the rewrite that makes room.
//
// The file holds at most kMaxSentLogEntries sends and kMaxSentLogBytes
// bytes. A send that would pass either bound drops the oldest sends in one
// atomic rewrite, down to kKeptSentLogEntries and kKeptSentLogBytes (with
// room for the send's own entries), so that the rewrite, which costs the
// whole file, comes once per hundred sends or so and not with every one.
// TidySentLog makes that rewrite ahead of time, when no one waits for it
// (the program calls it once its window is gone), so that the sends of the
// next run are appends. A rewrite keeps only the entries that belong to a
// kept send, each verified by its checksum; damaged bytes are left out of
// it. (Whether a rewrite is due is decided from the headers alone, which at
// worst makes it come a send early or late.)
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
#include "storage/sent_log_format.h"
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

static_assert(kMaxSentLogBytes < 1'000'000'000 && kMaxSentLogLengthDigits == 9,
              "every length in the file fits the digits an entry allows");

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

// A quick look, without loading the records: false when the log surely
// holds no unfinished send, as it does after every send that ended.
bool MayHoldUnfinishedSend();

// Drops the oldest sends down to kKeptSentLogEntries and kKeptSentLogBytes
// in one atomic rewrite, when there are more; otherwise, and for a file the
// log cannot use, touches nothing.
[[nodiscard]] SaveResult TidySentLog();

// --- For adding to the log (sent_log_append.h) ------------------------------

// The file's bytes, read whole, and the state it is in; no bytes unless Read.
struct SentLogBytes {
    SentLogState state = SentLogState::Missing;
    Text bytes;
};

SentLogBytes ReadSentLogFile();

struct SentLogWrite {
    SaveResult saved;
    // Set when the file was too large or unreadable: the name it now has,
    // and why it was moved (TooLarge or Unreadable).
    Text setAsideAs;
    SentLogState setAsideBecause = SentLogState::Read;
};

// The log made ready for one more send of `needBytes`: an unusable file
// moved aside, one that would pass a bound rewritten down to the kept ones.
// A non-empty `appendix` is written with that rewrite, and `appended` says
// so; otherwise the caller appends it.
struct SentLogRoom {
    SentLogWrite write;
    bool appended = false;
};

SentLogRoom MakeRoomInSentLog(std::size_t needBytes, std::string_view appendix);

} // namespace morvane
