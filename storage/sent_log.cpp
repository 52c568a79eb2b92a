#include "storage/sent_log.h"

#include "storage/data_folder.h"
#include "storage/file_failure.h"
#include "storage/line_file.h"
#include "storage/whole_file.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace morvane {
namespace {

constexpr std::string_view kEntryMark = "#gesendet ";
constexpr std::size_t kDigestDigits = 32;
static_assert(kEntryMark.size() == 10);
// Nine digits hold any length up to kMaxSentLogBytes.
constexpr std::size_t kMaxLengthDigits = 9;
// The mark, the length, a space, the digest and LF: a header line is never
// longer, so no search for its end need look further (a file of marks
// without line breaks would otherwise cost each mark the rest of the file).
constexpr std::size_t kLongestHeader = 10 + kMaxLengthDigits + 1 + 32 + 1;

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
    if (digits.empty() || digits.size() > kMaxLengthDigits)
        return std::nullopt;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// --- Entries in the file ------------------------------------------------------

struct Frame {
    std::size_t start = 0; // of the header
    std::size_t size = 0;  // header and payload
    std::string_view payload;
    std::string_view digest;
};

// The entry whose header begins at `at`, if the header is well formed and
// the payload it announces is there; the checksum is not looked at.
std::optional<Frame> FrameAt(std::string_view bytes, std::size_t at) {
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
    return Frame{at, headerSize + *length, rest.substr(headerSize, *length), digest};
}

// Every well-formed entry in file order. Past anything that is not one, the
// search goes on at the next mark; with `verify`, an entry whose checksum
// does not match counts as not one.
std::vector<Frame> FindFrames(std::string_view bytes, bool verify) {
    std::vector<Frame> frames;
    std::size_t at = bytes.starts_with(kEntryMark) ? 0 : bytes.find(kEntryMark);
    while (at != std::string_view::npos && at < bytes.size()) {
        std::optional<Frame> frame = FrameAt(bytes, at);
        if (frame && (!verify || Md5Hex(frame->payload) == frame->digest)) {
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

std::optional<SentRecord> ParsePayload(std::string_view payload) {
    FieldReader fields(payload);
    SentRecord record;
    const auto time = fields.Take("zeit");
    if (!time)
        return std::nullopt;
    const auto [end, error] = std::from_chars(time->data(), time->data() + time->size(), record.sentAt);
    if (error != std::errc() || end != time->data() + time->size())
        return std::nullopt;
    const auto subject = fields.Take("betreff");
    const auto message = subject ? fields.Take("nachricht") : std::nullopt;
    const auto signature = message ? fields.Take("signatur") : std::nullopt;
    if (!signature)
        return std::nullopt;
    record.subject = Text(*subject);
    record.message = Text(*message);
    record.signature = Text(*signature);
    while (!fields.AtEnd()) {
        const auto name = fields.Take("an");
        const auto word = name ? fields.Take("ergebnis") : std::nullopt;
        const auto outcome = word ? OutcomeOfWord(*word) : std::nullopt;
        if (!outcome)
            return std::nullopt;
        SentRecipient recipient{Text(*name), *outcome, {}};
        if (*outcome == RecipientOutcome::Refused) {
            const auto line = fields.Take("antwort");
            if (!line)
                return std::nullopt;
            recipient.serverLine = Text(*line);
        }
        record.recipients.push_back(std::move(recipient));
    }
    return record;
}

// --- The file ---------------------------------------------------------------------

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

// Whether the file is there to be read: a folder, a device or a pipe in its
// place counts as unreadable (opening a pipe would wait for a writer).
SentLogState Inspect() {
    const std::filesystem::path path{std::string(kSentLogFileName)};
    if (!Exists(path))
        return SentLogState::Missing;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return SentLogState::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return SentLogState::Unreadable;
    return size > kMaxSentLogBytes ? SentLogState::TooLarge : SentLogState::Read;
}

// sent_messages.old.log, sent_messages.old-2.log, ...: still a log by its
// name, for whoever looks into the folder.
std::string OldLogName(const std::string& path, int number) {
    const std::filesystem::path log(path);
    std::string name = (log.parent_path() / log.stem()).string();
    name += ".old";
    name += AsideNumberSuffix(number);
    name += log.extension().string();
    return name;
}

// Moves the file out of the way, its bytes as they are.
SentLogWrite SetAside(SentLogState because) {
    const SetAsideResult moved = SetFileAside(std::string(kSentLogFileName), OldLogName);
    if (!moved.result.ok)
        return {moved.result, {}, SentLogState::Read};
    if (moved.newPath.empty()) // gone meanwhile: nothing to move
        return {};
    return {{}, moved.newPath, because};
}

SaveResult AppendBytes(QFile& file, std::string_view entry) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return FailureOf(file);
    // Owner only, like the profile: the log holds every message and recipient.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (file.permissions() != ownerOnly && !file.setPermissions(ownerOnly))
        return FailureOf(file);
    // One write: a kill midway leaves a torn entry, which loading skips.
    const qint64 wrote = file.write(entry.data(), static_cast<qint64>(entry.size()));
    if (wrote != static_cast<qint64>(entry.size()))
        return FailureOf(file);
    file.close();
    return {};
}

// The newest frames that leave room for `entry` within the kept bounds,
// followed by `entry`, as one file image.
FileImage CompactedImage(std::string_view bytes, const std::vector<Frame>& frames, std::string_view entry) {
    std::size_t keptBytes = entry.size();
    std::size_t keptEntries = entry.empty() ? 0 : 1;
    auto first = frames.end();
    while (first != frames.begin()) {
        const Frame& older = *(first - 1);
        if (keptEntries + 1 > kKeptSentLogEntries || keptBytes + older.size > kKeptSentLogBytes)
            break;
        keptBytes += older.size;
        ++keptEntries;
        --first;
    }
    FileImage image;
    image.bytes.reserve(keptBytes);
    for (auto frame = first; frame != frames.end(); ++frame)
        image.bytes += bytes.substr(frame->start, frame->size);
    image.bytes += entry;
    return image;
}

// The log mapped into memory for reading; an empty view for an empty file.
struct MappedLog {
    QFile file{QString::fromUtf8(kSentLogFileName.data(), static_cast<qsizetype>(kSentLogFileName.size()))};
    std::string_view bytes;
    bool ok = false;

    MappedLog() {
        if (!file.open(QIODevice::ReadOnly))
            return;
        const qint64 size = file.size();
        const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        ok = size == 0 || mapped;
        if (mapped)
            bytes = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(size));
    }
};

} // namespace

Text SentLogEntry(const SentRecord& record) {
    Text payload;
    AppendField(payload, "zeit", std::to_string(record.sentAt));
    AppendField(payload, "betreff", record.subject);
    AppendField(payload, "nachricht", record.message);
    AppendField(payload, "signatur", record.signature);
    for (const SentRecipient& recipient : record.recipients) {
        AppendField(payload, "an", recipient.name);
        AppendField(payload, "ergebnis", OutcomeWord(recipient.outcome));
        if (recipient.outcome == RecipientOutcome::Refused)
            AppendField(payload, "antwort", recipient.serverLine);
    }
    Text entry(kEntryMark);
    entry += std::to_string(payload.size());
    entry += ' ';
    entry += Md5Hex(payload);
    entry += '\n';
    entry += payload;
    return entry;
}

std::vector<SentRecord> ParseSentLog(std::string_view bytes) {
    std::vector<SentRecord> records;
    for (const Frame& frame : FindFrames(bytes, /*verify=*/true))
        if (std::optional<SentRecord> record = ParsePayload(frame.payload))
            records.push_back(std::move(*record));
    if (records.size() > kMaxSentLogEntries)
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kMaxSentLogEntries));
    return records;
}

SentLogLoad LoadSentLog() {
    const SentLogState state = Inspect();
    if (state != SentLogState::Read)
        return {state, {}};
    FileContent file = ReadWholeFile(kSentLogFileName, kMaxSentLogBytes);
    switch (file.status) {
    case FileReadStatus::Read:
        return {SentLogState::Read, ParseSentLog(file.bytes)};
    case FileReadStatus::TooLarge:
        return {SentLogState::TooLarge, {}};
    case FileReadStatus::Missing:
        break;
    }
    return {SentLogState::Unreadable, {}};
}

SentLogWrite AppendToSentLog(const SentRecord& record) {
    const Text entry = SentLogEntry(record);
    if (entry.size() > kMaxSentLogBytes)
        return {{false, "Die Sendung ist allein gr\xF6\xDF"
                        "er als 16 MiB."},
                {},
                SentLogState::Read};

    SentLogWrite write;
    SentLogState state = Inspect();
    std::optional<MappedLog> log;
    if (state == SentLogState::Read) {
        log.emplace();
        if (!log->ok)
            state = SentLogState::Unreadable;
    }
    if (state == SentLogState::TooLarge || state == SentLogState::Unreadable) {
        // Moved aside whole, and a new file begun.
        log.reset();
        write = SetAside(state);
        if (!write.saved.ok)
            return write;
    }
    if (!log) {
        // Built field by field: GCC 12 wrongly warns -Wmaybe-uninitialized
        // on the braced form in optimised builds.
        FileImage image;
        image.bytes = entry;
        write.saved = SaveFileImage(kSentLogFileName, image, /*ownerOnly=*/true);
        return write;
    }

    // Only the entries' headers are looked at here: what a rewrite keeps is
    // checked again on every load anyway.
    const std::vector<Frame> frames = FindFrames(log->bytes, /*verify=*/false);
    if (frames.size() + 1 <= kMaxSentLogEntries && log->bytes.size() + entry.size() <= kMaxSentLogBytes) {
        log->file.close();
        write.saved = AppendBytes(log->file, entry);
        return write;
    }
    const FileImage image = CompactedImage(log->bytes, frames, entry);
    log.reset();
    write.saved = SaveFileImage(kSentLogFileName, image, /*ownerOnly=*/true);
    return write;
}

SaveResult TidySentLog() {
    if (Inspect() != SentLogState::Read)
        return {};
    std::optional<MappedLog> log(std::in_place);
    if (!log->ok)
        return {};
    const std::vector<Frame> frames = FindFrames(log->bytes, /*verify=*/false);
    if (frames.size() <= kKeptSentLogEntries && log->bytes.size() <= kKeptSentLogBytes)
        return {};
    const FileImage image = CompactedImage(log->bytes, frames, {});
    log.reset();
    return SaveFileImage(kSentLogFileName, image, /*ownerOnly=*/true);
}

} // namespace morvane
