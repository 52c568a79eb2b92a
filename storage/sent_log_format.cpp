#include "storage/sent_log_format.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <charconv>
#include <map>
#include <string>
#include <system_error>
#include <unordered_set>

namespace morvane {
namespace {

constexpr std::string_view kEntryMark = "#gesendet ";
constexpr std::size_t kDigestDigits = 32;
static_assert(kEntryMark.size() == 10);
// The mark, the length, a space, the digest and LF: a header line is never
// longer, so no search for its end need look further (a file of marks
// without line breaks would otherwise cost each mark the rest of the file).
constexpr std::size_t kLongestHeader = kEntryMark.size() + kMaxSentLogLengthDigits + 1 + kDigestDigits + 1;

// The opening of a send that writes an anfrage before each request.
constexpr std::string_view kRequestsField = "anfragen";
constexpr std::string_view kRequestsNoted = "vermerkt";

Text Md5Hex(std::string_view bytes) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Md5)
            .toHex();
    return Text(digest.constData(), static_cast<std::size_t>(digest.size()));
}

void AppendField(Text& payload, std::string_view name, std::string_view value) {
    payload += name;
    payload += ' ';
    payload += std::to_string(value.size());
    payload += '\n';
    payload += value;
    payload += '\n';
}

std::optional<std::size_t> ParseLength(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxSentLogLengthDigits)
        return std::nullopt;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// --- Entries in the file ------------------------------------------------------

// The entry whose header begins at `at`, if the header is well formed and
// the payload it announces is there; the checksum is not looked at.
std::optional<SentLogFrame> FrameAt(std::string_view bytes, std::size_t at) {
    std::string_view rest = bytes.substr(at);
    if (!rest.starts_with(kEntryMark))
        return std::nullopt;
    const std::size_t lineEnd = rest.substr(0, kLongestHeader).find('\n');
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = rest.substr(kEntryMark.size(), lineEnd - kEntryMark.size());
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::size_t> length = ParseLength(line.substr(0, space));
    const std::string_view digest = line.substr(space + 1);
    if (!length || digest.size() != kDigestDigits ||
        digest.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    const std::size_t headerSize = lineEnd + 1;
    if (*length > rest.size() - headerSize)
        return std::nullopt;
    return SentLogFrame{at, headerSize + *length, rest.substr(headerSize, *length), digest};
}

// Every entry whose checksum matches, in file order. Past anything that is
// not one, the search goes on at the next mark: a header that announces more
// bytes than its entry holds spans the entries behind it, and only its
// checksum tells, so no frame is trusted without it.
std::vector<SentLogFrame> FindFrames(std::string_view bytes) {
    std::vector<SentLogFrame> frames;
    std::size_t at = bytes.starts_with(kEntryMark) ? 0 : bytes.find(kEntryMark);
    while (at != std::string_view::npos && at < bytes.size()) {
        std::optional<SentLogFrame> frame = FrameAt(bytes, at);
        if (frame && Md5Hex(frame->payload) == frame->digest) {
            frames.push_back(*frame);
            at += frame->size;
            if (!bytes.substr(at).starts_with(kEntryMark))
                at = bytes.find(kEntryMark, at);
        } else {
            at = bytes.find(kEntryMark, at + 1);
        }
    }
    return frames;
}

// --- Fields of a payload ----------------------------------------------------------

class FieldReader {
  public:
    explicit FieldReader(std::string_view payload) : rest_(payload) {}

    bool AtEnd() const { return rest_.empty(); }

    // The name of the next field, without taking it; empty when malformed.
    std::string_view PeekName() const {
        const std::size_t space = rest_.find(' ');
        return space == std::string_view::npos ? std::string_view() : rest_.substr(0, space);
    }

    // The value of the next field if it has this name.
    std::optional<std::string_view> Take(std::string_view name) {
        if (PeekName() != name || name.empty())
            return std::nullopt;
        std::string_view rest = rest_.substr(name.size() + 1);
        const std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::size_t> length = ParseLength(rest.substr(0, lineEnd));
        rest.remove_prefix(lineEnd + 1);
        if (!length || *length >= rest.size() || rest[*length] != '\n')
            return std::nullopt;
        const std::string_view value = rest.substr(0, *length);
        rest_ = rest.substr(*length + 1);
        return value;
    }

  private:
    std::string_view rest_;
};

std::optional<RecipientOutcome> OutcomeOfWord(std::string_view word) {
    for (const RecipientOutcome outcome : {RecipientOutcome::Delivered, RecipientOutcome::Refused,
                                           RecipientOutcome::Unknown, RecipientOutcome::NotSent})
        if (OutcomeWord(outcome) == word)
            return outcome;
    return std::nullopt;
}

bool IsSendNumber(std::string_view digits) {
    return !digits.empty() && digits.size() <= 20 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// zeit, betreff, nachricht and signatur, in this order.
bool TakeTexts(FieldReader& fields, SentRecord& record) {
    const auto time = fields.Take("zeit");
    if (!time)
        return false;
    const auto [end, error] = std::from_chars(time->data(), time->data() + time->size(), record.sentAt);
    if (error != std::errc() || end != time->data() + time->size())
        return false;
    const auto subject = fields.Take("betreff");
    const auto message = subject ? fields.Take("nachricht") : std::nullopt;
    const auto signature = message ? fields.Take("signatur") : std::nullopt;
    if (!signature)
        return false;
    record.subject = Text(*subject);
    record.message = Text(*message);
    record.signature = Text(*signature);
    return true;
}

// A field that may be left out and holds a send's number when it is there.
// False when it is there but malformed.
bool TakeOptionalNumber(FieldReader& fields, std::string_view name, Text& number) {
    if (fields.PeekName() != name)
        return true;
    const auto value = fields.Take(name);
    if (!value || !IsSendNumber(*value))
        return false;
    number = Text(*value);
    return true;
}

// ergebnis and, for "abgelehnt", antwort.
std::optional<SentRecipient> TakeOutcome(FieldReader& fields) {
    const auto word = fields.Take("ergebnis");
    const auto outcome = word ? OutcomeOfWord(*word) : std::nullopt;
    if (!outcome)
        return std::nullopt;
    SentRecipient recipient{{}, *outcome, {}};
    if (*outcome == RecipientOutcome::Refused) {
        const auto line = fields.Take("antwort");
        if (!line)
            return std::nullopt;
        recipient.serverLine = Text(*line);
    }
    return recipient;
}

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

// nummer: a recipient's place in the list.
std::optional<std::size_t> TakeIndex(FieldReader& fields) {
    const auto index = fields.Take("nummer");
    return index ? ParseLength(*index) : std::nullopt;
}

std::optional<Entry> ParseEntry(std::string_view payload) {
    FieldReader fields(payload);
    Entry entry;
    const std::string_view kind = fields.PeekName();
    if (kind == "zeit") {
        if (!TakeTexts(fields, entry.record) || !TakeOptionalNumber(fields, "sendung", entry.link.number) ||
            !TakeOptionalNumber(fields, "folgt", entry.link.follows))
            return std::nullopt;
        while (!fields.AtEnd()) {
            const auto name = fields.Take("an");
            std::optional<SentRecipient> recipient = name ? TakeOutcome(fields) : std::nullopt;
            if (!recipient)
                return std::nullopt;
            recipient->name = Text(*name);
            entry.record.recipients.push_back(std::move(*recipient));
        }
        return entry;
    }
    const auto number = fields.Take(kind);
    if (!number || !IsSendNumber(*number))
        return std::nullopt;
    entry.number = Text(*number);
    if (kind == "beginn") {
        entry.kind = EntryKind::Opening;
        entry.link.number = entry.number;
        if (!TakeTexts(fields, entry.record) || !TakeOptionalNumber(fields, "folgt", entry.link.follows))
            return std::nullopt;
        if (fields.PeekName() == kRequestsField) {
            if (fields.Take(kRequestsField) != kRequestsNoted)
                return std::nullopt;
            entry.requestsNoted = true;
        }
        while (!fields.AtEnd()) {
            const auto name = fields.Take("an");
            if (!name)
                return std::nullopt;
            entry.record.recipients.push_back({Text(*name), RecipientOutcome::NotSent, {}});
        }
        return entry;
    }
    if (kind == "anfrage") {
        entry.kind = EntryKind::Request;
        const std::optional<std::size_t> place = TakeIndex(fields);
        if (!place || !fields.AtEnd())
            return std::nullopt;
        entry.index = *place;
        return entry;
    }
    if (kind == "sendung") {
        entry.kind = EntryKind::Outcome;
        const std::optional<std::size_t> place = TakeIndex(fields);
        std::optional<SentRecipient> outcome = place ? TakeOutcome(fields) : std::nullopt;
        if (!outcome || !fields.AtEnd())
            return std::nullopt;
        entry.index = *place;
        entry.outcome = std::move(*outcome);
        return entry;
    }
    if (kind == "ende" && fields.AtEnd()) {
        entry.kind = EntryKind::End;
        return entry;
    }
    return std::nullopt;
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
