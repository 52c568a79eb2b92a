// The log of sent messages' reader on any bytes, and its promises: every
// entry it reads is written back as the same entry; whatever follows a log
// (a torn entry, junk) never costs an entry before it; and any record the
// program writes reads back as written, whole or step by step (an anfrage
// before each request, an outcome after it), ended or cut short.
#include "fuzz_check.h"

#include "storage/sent_log.h"

#include <string>
#include <vector>

using morvane::RecipientOutcome;
using morvane::SentRecipient;
using morvane::SentRecord;

namespace {

// The input as a record: 0xFF ends a piece; subject, message, signature,
// then name and server line per recipient, whose outcome follows from the
// first byte of its name.
SentRecord AsRecord(std::string_view bytes) {
    std::vector<std::string> pieces(1);
    for (const char c : bytes) {
        if (c == '\xFF')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    pieces.resize(std::max<std::size_t>(pieces.size(), 3));
    SentRecord record{static_cast<std::int64_t>(bytes.size()) - 50, pieces[0], pieces[1], pieces[2], {}};
    for (std::size_t i = 3; i + 1 < pieces.size(); i += 2) {
        const auto outcome = static_cast<RecipientOutcome>(morvane::ByteValue(pieces[i]) % 4);
        record.recipients.push_back(
            {pieces[i], outcome, outcome == RecipientOutcome::Refused ? pieces[i + 1] : std::string()});
    }
    return record;
}

// A log of three entries written by the program.
const std::string& KnownLog() {
    static const std::string log = [] {
        std::string bytes;
        for (int n = 0; n < 3; ++n)
            bytes += morvane::SentLogEntry(
                {n, "Betreff", "Text\r\n", "", {{"anna", RecipientOutcome::Delivered, ""}}});
        return bytes;
    }();
    return log;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);

    const std::vector<SentRecord> records = morvane::ParseSentLog(bytes);
    FUZZ_CHECK(records.size() <= morvane::kMaxSentLogEntries);
    for (const SentRecord& record : records) {
        const std::vector<SentRecord> again = morvane::ParseSentLog(morvane::SentLogEntry(record));
        FUZZ_CHECK(again.size() == 1 && again[0] == record);
    }

    const std::vector<SentRecord> known = morvane::ParseSentLog(KnownLog());
    const std::vector<SentRecord> followed = morvane::ParseSentLog(KnownLog() + std::string(bytes));
    FUZZ_CHECK(followed.size() >= known.size());
    for (std::size_t i = 0; i < known.size(); ++i)
        FUZZ_CHECK(followed[i] == known[i]);

    const SentRecord record = AsRecord(bytes);
    const std::vector<SentRecord> written = morvane::ParseSentLog(morvane::SentLogEntry(record));
    FUZZ_CHECK(written.size() == 1 && written[0] == record);

    // Step by step: a recipient with an outcome had its request, one
    // "unbekannt" had it and no reply; a kill before the end changes none.
    std::string steps = morvane::OpeningEntry("7", record, {});
    for (std::size_t i = 0; i < record.recipients.size(); ++i) {
        const RecipientOutcome outcome = record.recipients[i].outcome;
        if (outcome != RecipientOutcome::NotSent)
            steps += morvane::RequestEntry("7", i);
        if (outcome != RecipientOutcome::NotSent && outcome != RecipientOutcome::Unknown)
            steps += morvane::OutcomeEntry("7", i, record.recipients[i]);
    }
    for (const std::string& log : {steps, steps + morvane::EndEntry("7")}) {
        const std::vector<SentRecord> recorded = morvane::ParseSentLog(log);
        FUZZ_CHECK(recorded.size() == 1 && recorded[0] == record);
    }
    return 0;
}
