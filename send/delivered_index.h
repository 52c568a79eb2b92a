// Who already has a message: from the log of sent messages, for every
// message (its subject and text) each recipient a send of it reached, and
// when. The look before "Absenden" asks it, so that the same message does
// not reach anyone twice by mistake.
//
// Built once from the log as loaded (LoadSentLog), which reads the whole
// file: the program does that off the windows' thread at its start. The
// sends of the run are added as they end, so that the index keeps telling
// what the log holds without reading it again, and a look costs a digest of
// the message and one lookup per recipient, whatever the log's size.
// Recipients count as reached only where the server confirmed the message
// ("zugestellt"); one whose answer never came is not counted.
#pragma once

#include "storage/sent_log_file.h"
#include "storage/sent_record.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvane {

// What a look found of one list.
struct AlreadyReached {
    // The recipients of the list the message reached before, in list order.
    std::vector<Text> recipients;
    // The latest send of the message that reached one of them (seconds
    // since the epoch); 0 when none did.
    std::int64_t lastAt = 0;
    // The number of the first send of the message that reached them last,
    // for a send to the others as its follow-up; empty for a send that
    // earlier versions wrote whole.
    Text first;
};

class DeliveredIndex {
  public:
    // Every send the log holds, put together into the messages they belong
    // to (GroupSentMessages).
    static DeliveredIndex FromLog(SentLogLoad log);

    // A send that just ended; `first` is the number of the first send of its
    // message (its own for a new message).
    void Add(const SentRecord& send, const Text& first);

    // Which recipients of `list` a message with this subject and text
    // reached before, compared byte for byte (names as the list cleans them,
    // without the spaces around them).
    AlreadyReached Look(const Text& subject, const Text& message, const std::vector<Text>& list) const;

  private:
    struct Message {
        std::unordered_map<Text, std::int64_t> reachedAt; // name -> latest send that reached it
        Text first;
    };
    std::unordered_map<std::string, Message> messages_; // by a digest of subject and text
};

// The recipients of `list` that are not among `reached`, in list order.
std::vector<Text> WithoutReached(const std::vector<Text>& list, const std::vector<Text>& reached);

} // namespace morvane
