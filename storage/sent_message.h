// Sends put together into the messages the user wrote: a message is its
// first send and the follow-ups that "Rest eintragen" started for it, and
// what became of every recipient over all of them.
#pragma once

#include "storage/sent_record.h"

#include <vector>

namespace morvane {

struct SentMessage {
    // The first send's number, which a follow-up names; empty for a send
    // that earlier versions wrote whole.
    Text number;
    // The message as a whole: the first send's time and texts, and
    // every recipient any of its sends had (the first send's list in order,
    // then the names the follow-ups added), each with its combined outcome:
    // "zugestellt" once any send delivered it; else "unbekannt" once any
    // request may have reached it, so that no rest offers it again; else
    // the latest refusal; else "nicht gesendet".
    SentRecord combined;
    std::vector<SentRecord> sends; // oldest first, the first send first
};

// The messages of the sends (oldest first, as the log holds them, each with
// its link), ordered by their latest send, oldest first. A send joins the message whose first
// send it follows when that send came before it; one that follows a send no
// longer there (dropped from the log, or damaged) starts a message of its
// own, which the other follow-ups of that send join. A send without a
// number is a message of its own.
std::vector<SentMessage> GroupSentMessages(std::vector<SentRecord> oldestFirst,
                                           const std::vector<SentLink>& links);

// What the next "Absenden" continues after "Rest eintragen": the message's
// first send, and its subject and text, without which the send is a new
// message.
struct SentMessageLink {
    Text first;
    Text subject;
    Text message;

    friend bool operator==(const SentMessageLink&, const SentMessageLink&) = default;
};

} // namespace morvane
