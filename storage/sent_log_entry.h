// One entry of the log of sent messages, as the log's units read it: its
// frame (the header line with length and checksum), its fields, and what
// kind of entry it is with what it says. sent_log_format.h describes the
// bytes; this is only for the units that put sends together from them and
// write them.
#pragma once

#include "storage/sent_log_format.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

inline constexpr std::string_view kEntryMark = "#gesendet ";
// The opening of a send that writes an anfrage before each request.
inline constexpr std::string_view kRequestsField = "anfragen";
inline constexpr std::string_view kRequestsNoted = "vermerkt";

// 32 lower-case hex digits.
Text Md5Hex(std::string_view bytes);

// The entry whose header begins at `at`, if the header is well formed and
// the payload it announces is there; the checksum is not looked at.
std::optional<SentLogFrame> FrameAt(std::string_view bytes, std::size_t at);

// Every entry whose checksum matches, in file order.
std::vector<SentLogFrame> FindFrames(std::string_view bytes);

// The fields of a payload, one after another.
class FieldReader {
  public:
    explicit FieldReader(std::string_view payload) : rest_(payload) {}

    bool AtEnd() const { return rest_.empty(); }

    // The name of the next field, without taking it; empty when malformed.
    std::string_view PeekName() const;

    // The value of the next field if it has this name.
    std::optional<std::string_view> Take(std::string_view name);

  private:
    std::string_view rest_;
};

enum class EntryKind { Whole, Opening, Request, Outcome, End };

struct Entry {
    EntryKind kind = EntryKind::Whole;
    Text number;                // the send's number; empty for Whole
    SentRecord record;          // Whole and Opening
    SentLink link;              // Whole and Opening
    bool requestsNoted = false; // Opening: anfrage entries come before the requests
    std::size_t index = 0;      // Request and Outcome: the recipient's place in the list
    SentRecipient outcome;      // Outcome; the name is in the opening entry
};

// What the payload says, when it is an entry by the field rules.
std::optional<Entry> ParseEntry(std::string_view payload);

} // namespace morvane
