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
// bytes> LF", in this order: zeit (seconds since 1970 UTC, decimal), betreff,
// nachricht, signatur, then per recipient an (the name), ergebnis (one of
// the words of OutcomeWord) and, for "abgelehnt" only, antwort (the server's
// line). Values are cp1252 bytes, taken as they are.
//
// An entry is whole or absent: one that a kill or a power cut tore, or bytes
// that got garbled or were appended by hand, fail the length, the checksum or
// the field rules and are skipped on load; reading goes on at the next
// "#gesendet " found after them, so every entry before and after stays.
//
// The file holds at most kMaxSentLogEntries entries and kMaxSentLogBytes
// bytes. An entry that would pass either bound drops the oldest entries in
// one atomic rewrite, down to kKeptSentLogEntries and kKeptSentLogBytes, so
// that the rewrite, which costs the whole file, comes once per hundred sends
// or so and not with every one; any other entry is appended in one write.
// TidySentLog makes that rewrite ahead of time, when no one waits for it
// (the program calls it once its window is gone), so that the sends of the
// next run are appends.
//
// A file larger than kMaxSentLogBytes, or one that cannot be read (no access,
// a folder), is never read, changed or deleted: the load says so, and the
// next entry renames it, bytes untouched, to a free name beside it and starts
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

// One whole entry for the record: header and payload.
Text SentLogEntry(const SentRecord& record);

// Every whole entry of the bytes, oldest first; whatever is not one is
// skipped. At most the newest kMaxSentLogEntries.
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
[[nodiscard]] SentLogWrite AppendToSentLog(const SentRecord& record);

// Drops the oldest entries down to kKeptSentLogEntries and kKeptSentLogBytes
// in one atomic rewrite, when there are more; otherwise, and for a file the
// log cannot use, touches nothing.
[[nodiscard]] SaveResult TidySentLog();

} // namespace morvane
