/*
 * Gives each outcome its fixed word and counts the delivered recipients of a record, reading
 * nothing but the arguments.
 */
#include "storage/sent_record.h"

#include <algorithm>

namespace morvane {

std::string_view OutcomeWord(RecipientOutcome outcome) {
    switch (outcome) {
    case RecipientOutcome::Delivered:
        return "zugestellt";
    case RecipientOutcome::Refused:
        return "abgelehnt";
    case RecipientOutcome::Unknown:
        return "unbekannt";
    case RecipientOutcome::NotSent:
        break;
    }
    // NotSent ends here, and so would a value outside the enum.
    return "nicht gesendet";
}

int DeliveredCount(const SentRecord& record) {
    return static_cast<int>(
        std::count_if(record.recipients.begin(), record.recipients.end(),
                      [](const auto& r) { return r.outcome == RecipientOutcome::Delivered; }));
}

} // namespace morvane
