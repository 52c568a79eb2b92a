#include "storage/sent_log_format.h"

#include "storage/sent_log_entry.h"

#include <map>
#include <string>
#include <unordered_set>

namespace morvane {
namespace {

void AppendField(Text& payload, std::string_view name, std::string_view value) {
    payload += name;
    payload += ' ';
    payload += std::to_string(value.size());
    payload += '\n';
    payload += value;
    payload += '\n';
}

// --- Sends, put together from their entries ------------------------------------

// Whether a send cut short may have had a request out for the recipient at
// `next`, the one after the last recorded outcome: a send goes on after a
// delivered recipient and after a single refusal, and ends at a second
// refusal in a row and at a reply that never came.
bool SendWentOnAfter(const std::vector<SentRecipient>& recipients, std::size_t next) {
    if (next == 0)
        return true;
    const RecipientOutcome last = recipients[next - 1].outcome;
    if (last == RecipientOutcome::Delivered)
        return true;
    return last == RecipientOutcome::Refused &&
           (next < 2 || recipients[next - 2].outcome != RecipientOutcome::Refused);
}

// Of an open send written by an earlier version: the recipient after the
// last one with an outcome, when the send would have gone on to it.
std::optional<std::size_t> GuessedInFlight(const std::vector<SentRecipient>& recipients) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < recipients.size(); ++i)
        if (recipients[i].outcome != RecipientOutcome::NotSent)
            next = i + 1;
    if (next < recipients.size() && SendWentOnAfter(recipients, next))
        return next;
    return std::nullopt;
}

// --- Writing entries ----------------------------------------------------------------

Text Framed(const Text& payload) {
    Text entry(kEntryMark);
    entry += std::to_string(payload.size());
    entry += ' ';
    entry += Md5Hex(payload);
    entry += '\n';
    entry += payload;
    return entry;
}

void AppendTexts(Text& payload, const SentRecord& record) {
    AppendField(payload, "zeit", std::to_string(record.sentAt));
    AppendField(payload, "betreff", record.subject);
    AppendField(payload, "nachricht", record.message);
    AppendField(payload, "signatur", record.signature);
}

void AppendOutcome(Text& payload, const SentRecipient& recipient) {
    AppendField(payload, "ergebnis", OutcomeWord(recipient.outcome));
    if (recipient.outcome == RecipientOutcome::Refused)
        AppendField(payload, "antwort", recipient.serverLine);
}

} // namespace

SentLogScan ScanSentLog(std::string_view bytes) {
    SentLogScan scan;
    scan.frames = FindFrames(bytes);
    std::map<Text, std::size_t, std::less<>> byNumber;
    // Per send, which recipients have an outcome and which an anfrage; none
    // for a send that does not note its requests.
    struct Noted {
        std::vector<bool> requested;
        std::vector<bool> settled;
    };
    std::vector<std::optional<Noted>> noted;
    for (std::size_t i = 0; i < scan.frames.size(); ++i) {
        std::optional<Entry> entry = ParseEntry(scan.frames[i].payload);
        if (!entry)
            continue;
        if (entry->kind == EntryKind::Whole || entry->kind == EntryKind::Opening) {
            const bool opening = entry->kind == EntryKind::Opening;
            if (opening)
                byNumber[entry->number] = scan.sends.size();
            const std::size_t count = entry->record.recipients.size();
            noted.push_back(entry->requestsNoted ? std::optional<Noted>(Noted{std::vector<bool>(count),
                                                                              std::vector<bool>(count)})
                                                 : std::nullopt);
            scan.sends.push_back({std::move(entry->record),
                                  {i},
                                  opening,
                                  std::move(entry->number),
                                  std::move(entry->link),
                                  {}});
            continue;
        }
        const auto found = byNumber.find(entry->number);
        if (found == byNumber.end())
            continue;
        LoggedSend& send = scan.sends[found->second];
        if (!send.open)
            continue;
        if (entry->kind == EntryKind::End) {
            send.open = false;
        } else {
            if (entry->index >= send.record.recipients.size())
                continue;
            std::optional<Noted>& marks = noted[found->second];
            if (entry->kind == EntryKind::Request) {
                // Only a send that says so notes its requests.
                if (!marks)
                    continue;
                marks->requested[entry->index] = true;
            } else {
                SentRecipient& recipient = send.record.recipients[entry->index];
                recipient.outcome = entry->outcome.outcome;
                recipient.serverLine = std::move(entry->outcome.serverLine);
                if (marks)
                    marks->settled[entry->index] = true;
            }
        }
        send.frames.push_back(i);
    }
    for (std::size_t s = 0; s < scan.sends.size(); ++s) {
        LoggedSend& send = scan.sends[s];
        if (noted[s]) {
            for (std::size_t i = 0; i < send.record.recipients.size(); ++i)
                if (noted[s]->requested[i] && !noted[s]->settled[i])
                    send.inFlight.push_back(i);
        } else if (send.open) {
            if (const std::optional<std::size_t> next = GuessedInFlight(send.record.recipients))
                send.inFlight.push_back(*next);
        }
        for (const std::size_t i : send.inFlight)
            send.record.recipients[i].outcome = RecipientOutcome::Unknown;
    }
    return scan;
}

std::size_t SentLogScan::SizeOf(const LoggedSend& send) const {
    std::size_t size = 0;
    for (const std::size_t frame : send.frames)
        size += frames[frame].size;
    return size;
}

SentLogQuickLook LookQuicklyAtSentLog(std::string_view bytes) {
    SentLogQuickLook look;
    std::unordered_set<std::string_view> open;
    for (std::size_t at = bytes.find(kEntryMark); at != std::string_view::npos;
         at = bytes.find(kEntryMark, at + 1)) {
        const std::optional<SentLogFrame> frame = FrameAt(bytes, at);
        if (!frame)
            continue;
        FieldReader fields(frame->payload);
        const std::string_view kind = fields.PeekName();
        if (kind == "zeit") {
            ++look.sends;
        } else if (kind == "beginn") {
            ++look.sends;
            if (const auto number = fields.Take(kind))
                open.insert(*number);
        } else if (kind == "ende") {
            if (const auto number = fields.Take(kind))
                open.erase(*number);
        }
    }
    look.anyOpen = !open.empty();
    return look;
}

Text SentLogEntry(const SentRecord& record, const SentLink& link) {
    Text payload;
    AppendTexts(payload, record);
    if (!link.number.empty())
        AppendField(payload, "sendung", link.number);
    if (!link.follows.empty())
        AppendField(payload, "folgt", link.follows);
    for (const SentRecipient& recipient : record.recipients) {
        AppendField(payload, "an", recipient.name);
        AppendOutcome(payload, recipient);
    }
    return Framed(payload);
}

Text OpeningEntry(const Text& number, const SentRecord& record, const Text& follows) {
    Text payload;
    AppendField(payload, "beginn", number);
    AppendTexts(payload, record);
    if (!follows.empty())
        AppendField(payload, "folgt", follows);
    AppendField(payload, kRequestsField, kRequestsNoted);
    for (const SentRecipient& recipient : record.recipients)
        AppendField(payload, "an", recipient.name);
    return Framed(payload);
}

Text RequestEntry(const Text& number, std::size_t index) {
    Text payload;
    AppendField(payload, "anfrage", number);
    AppendField(payload, "nummer", std::to_string(index));
    return Framed(payload);
}

Text OutcomeEntry(const Text& number, std::size_t index, const SentRecipient& recipient) {
    Text payload;
    AppendField(payload, "sendung", number);
    AppendField(payload, "nummer", std::to_string(index));
    AppendOutcome(payload, recipient);
    return Framed(payload);
}

Text EndEntry(const Text& number) {
    Text payload;
    AppendField(payload, "ende", number);
    return Framed(payload);
}

} // namespace morvane
