// How a send reaches the log of sent messages: what is recorded of it, and
// what the user is told when recording it went wrong.
#pragma once

#include "mail/send_mail.h"
#include "storage/sent_record.h"

#include <cstdint>

namespace morvane {

// The whole list of `recipients` (as typed; cleaned here as the send did)
// with what became of each: the ones that got a request as their replies
// say (a refused one "abgelehnt" with its line, though the send went on),
// the rest "nicht gesendet".
SentRecord RecordOfSend(const SendOutcome& outcome, const Text& recipients, const Text& subject,
                        const Text& message, const Text& signature, std::int64_t sentAt);

// Adds the send to the log if it made at least one request. Empty when all
// went well; otherwise the text of a "Fehler" box: the send was not recorded,
// and why, or the old log file was moved aside to make room for a new one.
Text LogSend(const SentRecord& record, const SendOutcome& outcome);

} // namespace morvane
