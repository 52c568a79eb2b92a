// One send as the log of sent messages keeps it: when, what, what became of
// every recipient of the list, and which message it belongs to.
#pragma once

#include "text/text_operations.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane {

// What became of one recipient. The words are the ones the user reads, in
// the dialog and in the file.
enum class RecipientOutcome {
    Delivered, // "zugestellt": the server answered with the success text
    Refused,   // "abgelehnt": the server answered with another line
    Unknown,   // "unbekannt": no complete answer (cut off, or cancelled in flight)
    NotSent,   // "nicht gesendet": the send had stopped before this recipient
};

std::string_view OutcomeWord(RecipientOutcome outcome);

struct SentRecipient {
    Text name; // exactly as it stood in the list: untrimmed, possibly empty
    RecipientOutcome outcome = RecipientOutcome::NotSent;
    Text serverLine; // the server's line for Refused, as the box showed it; else empty

    friend bool operator==(const SentRecipient&, const SentRecipient&) = default;
};

struct SentRecord {
    std::int64_t sentAt = 0; // seconds since 1970-01-01 00:00 UTC
    Text subject;
    // The message as typed; every recipient got it with the signature block
    // of `signature` below it (none when the signature is empty). Kept apart
    // so that sending the text again does not add the signature twice.
    Text message;
    Text signature;
    std::vector<SentRecipient> recipients; // the whole list, in order

    friend bool operator==(const SentRecord&, const SentRecord&) = default;
};

// Where a send stands among the messages the user wrote.
struct SentLink {
    // The send's number in the log, which its entries and its follow-ups
    // name; empty for a send that earlier versions wrote whole.
    Text number;
    // The number of the first send of the message this send continues (it
    // was started from "Rest eintragen"); empty for a message's first send.
    Text follows;

    friend bool operator==(const SentLink&, const SentLink&) = default;
};

int DeliveredCount(const SentRecord& record);

} // namespace morvane
