#include "storage/sent_log_entry.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <charconv>
#include <system_error>

namespace morvane {
namespace {

constexpr std::size_t kDigestDigits = 32;
static_assert(kEntryMark.size() == 10);
// The mark, the length, a space, the digest and LF: a header line is never
// longer, so no search for its end need look further (a file of marks
// without line breaks would otherwise cost each mark the rest of the file).
constexpr std::size_t kLongestHeader = kEntryMark.size() + kMaxSentLogLengthDigits + 1 + kDigestDigits + 1;

std::optional<std::size_t> ParseLength(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxSentLogLengthDigits)
        return std::nullopt;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

Text Md5Hex(std::string_view bytes) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Md5)
            .toHex();
    return Text(digest.constData(), static_cast<std::size_t>(digest.size()));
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

std::string_view FieldReader::PeekName() const {
    const std::size_t space = rest_.find(' ');
    return space == std::string_view::npos ? std::string_view() : rest_.substr(0, space);
}

std::optional<std::string_view> FieldReader::Take(std::string_view name) {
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

namespace {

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

// nummer: a recipient's place in the list.
std::optional<std::size_t> TakeIndex(FieldReader& fields) {
    const auto index = fields.Take("nummer");
    return index ? ParseLength(*index) : std::nullopt;
}

} // namespace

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

} // namespace morvane
