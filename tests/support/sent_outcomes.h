// A sent record's recipients as the tests compare them: one text each,
// "name=outcome" and, for a refused one, ":" and the server's line.
#pragma once

#include "storage/sent_record.h"

#include <string>
#include <vector>

namespace morvane::test_support {

inline std::vector<std::string> Outcomes(const SentRecord& record) {
    std::vector<std::string> outcomes;
    for (const SentRecipient& r : record.recipients)
        outcomes.push_back(r.name + "=" + std::string(OutcomeWord(r.outcome)) +
                           (r.serverLine.empty() ? "" : ":" + r.serverLine));
    return outcomes;
}

} // namespace morvane::test_support
