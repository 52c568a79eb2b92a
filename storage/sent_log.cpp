#include "storage/sent_log.h"

#include "storage/data_folder.h"
#include "storage/file_failure.h"
#include "storage/save_file.h"
#include "storage/whole_file.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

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

// Every entry whose checksum matches, in file order. Past anything that is
// not one, the search goes on at the next mark: a header that announces more
// bytes than its entry holds spans the entries behind it, and only its
// checksum tells, so no frame is trusted without it.
std::vector<Frame> FindFrames(std::string_view bytes) {
    std::vector<Frame> frames;
    std::size_t at = bytes.starts_with(kEntryMark) ? 0 : bytes.find(kEntryMark);
    while (at != std::string_view::npos && at < bytes.size()) {
        std::optional<Frame> frame = FrameAt(bytes, at);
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

enum class EntryKind { Whole, Opening, Outcome, End };

struct Entry {
    EntryKind kind = EntryKind::Whole;
    Text number;           // the send's number; empty for Whole
    SentRecord record;     // Whole and Opening
    SentLink link;         // Whole and Opening
    std::size_t index = 0; // Outcome: the recipient's place in the list
    SentRecipient outcome; // Outcome; the name is in the opening entry
};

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
        while (!fields.AtEnd()) {
            const auto name = fields.Take("an");
            if (!name)
                return std::nullopt;
            entry.record.recipients.push_back({Text(*name), RecipientOutcome::NotSent, {}});
        }
        return entry;
    }
    if (kind == "sendung") {
        entry.kind = EntryKind::Outcome;
        const auto index = fields.Take("nummer");
        const std::optional<std::size_t> place = index ? ParseLength(*index) : std::nullopt;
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

struct Send {
    SentRecord record;
    std::vector<std::size_t> frames; // its entries, places in Scan::frames
    bool open = false;               // opened, and no "ende" yet
    Text number;                     // empty for a whole entry
    SentLink link;
    // Of an open send: the recipient after the last one with an outcome,
    // whose request may have been out when the send was cut short.
    std::optional<std::size_t> inFlight;
};

struct Scan {
    std::vector<Frame> frames;
    std::vector<Send> sends; // in the order they opened
};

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

Scan ScanLog(std::string_view bytes) {
    Scan scan;
    scan.frames = FindFrames(bytes);
    std::map<Text, std::size_t, std::less<>> byNumber;
    for (std::size_t i = 0; i < scan.frames.size(); ++i) {
        std::optional<Entry> entry = ParseEntry(scan.frames[i].payload);
        if (!entry)
            continue;
        if (entry->kind == EntryKind::Whole || entry->kind == EntryKind::Opening) {
            const bool opening = entry->kind == EntryKind::Opening;
            if (opening)
                byNumber[entry->number] = scan.sends.size();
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
        Send& send = scan.sends[found->second];
        if (!send.open)
            continue;
        if (entry->kind == EntryKind::End) {
            send.open = false;
        } else {
            if (entry->index >= send.record.recipients.size())
                continue;
            SentRecipient& recipient = send.record.recipients[entry->index];
            recipient.outcome = entry->outcome.outcome;
            recipient.serverLine = std::move(entry->outcome.serverLine);
        }
        send.frames.push_back(i);
    }
    for (Send& send : scan.sends) {
        if (!send.open)
            continue;
        std::size_t next = 0;
        for (std::size_t i = 0; i < send.record.recipients.size(); ++i)
            if (send.record.recipients[i].outcome != RecipientOutcome::NotSent)
                next = i + 1;
        if (next < send.record.recipients.size() && SendWentOnAfter(send.record.recipients, next)) {
            send.record.recipients[next].outcome = RecipientOutcome::Unknown;
            send.inFlight = next;
        }
    }
    return scan;
}

std::size_t SendSize(const Scan& scan, const Send& send) {
    std::size_t size = 0;
    for (const std::size_t frame : send.frames)
        size += scan.frames[frame].size;
    return size;
}

// How many sends the bytes hold and whether one of them never ended, from
// the headers and first fields alone: no checksum, so a damaged entry may
// count or a torn one hide the next. Good enough to decide when to rewrite
// or load the file whole, which then trusts only verified entries, and
// quick even for a full file.
struct QuickLook {
    std::size_t sends = 0;
    bool anyOpen = false;
};

QuickLook LookQuickly(std::string_view bytes) {
    QuickLook look;
    std::unordered_set<std::string_view> open;
    for (std::size_t at = bytes.find(kEntryMark); at != std::string_view::npos;
         at = bytes.find(kEntryMark, at + 1)) {
        const std::optional<Frame> frame = FrameAt(bytes, at);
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

Text OpeningEntry(const Text& number, const SentRecord& record, const Text& follows) {
    Text payload;
    AppendField(payload, "beginn", number);
    AppendTexts(payload, record);
    if (!follows.empty())
        AppendField(payload, "folgt", follows);
    for (const SentRecipient& recipient : record.recipients)
        AppendField(payload, "an", recipient.name);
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

// What an opened send sets aside for the entries still to come: two outcome
// entries per recipient (the server's line is at most a few hundred bytes)
// and its end. A longer line than that may find no room; its entry is then
// refused rather than the file passing its bound.
constexpr std::size_t kOutcomeRoom = 1024;
constexpr std::size_t kEndRoom = 128;

const char* const kTooLargeText = "Die Sendung ist allein gr\xF6\xDF"
                                  "er als 16 MiB.";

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

// The file's bytes with plain reads, and what state it is in.
struct ReadLog {
    SentLogState state = SentLogState::Missing;
    Text bytes;
};

ReadLog Read() {
    const SentLogState state = Inspect();
    if (state != SentLogState::Read)
        return {state, {}};
    FileContent file = ReadWholeFile(kSentLogFileName, kMaxSentLogBytes);
    switch (file.status) {
    case FileReadStatus::Read:
        return {SentLogState::Read, std::move(file.bytes)};
    case FileReadStatus::TooLarge:
        return {SentLogState::TooLarge, {}};
    case FileReadStatus::Missing:
        break;
    }
    return {Inspect() == SentLogState::Missing ? SentLogState::Missing : SentLogState::Unreadable, {}};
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

// The newest sends that leave room for `roomBytes` and `roomSends` more
// within the kept bounds, each with all its entries, in file order, followed
// by `appendix`, as one file image. Damaged bytes and entries that belong
// to no send are not kept.
FileImage CompactedImage(std::string_view bytes, const Scan& scan, std::size_t roomBytes,
                         std::size_t roomSends, std::string_view appendix) {
    std::size_t keptBytes = roomBytes;
    std::size_t keptSends = roomSends;
    std::size_t first = scan.sends.size();
    while (first > 0) {
        const std::size_t size = SendSize(scan, scan.sends[first - 1]);
        if (keptSends + 1 > kKeptSentLogEntries || keptBytes + size > kKeptSentLogBytes)
            break;
        keptBytes += size;
        ++keptSends;
        --first;
    }
    std::vector<std::size_t> frames;
    for (std::size_t send = first; send < scan.sends.size(); ++send)
        frames.insert(frames.end(), scan.sends[send].frames.begin(), scan.sends[send].frames.end());
    std::sort(frames.begin(), frames.end());
    FileImage image;
    image.bytes.reserve(keptBytes - roomBytes + appendix.size());
    for (const std::size_t frame : frames)
        image.bytes += bytes.substr(scan.frames[frame].start, scan.frames[frame].size);
    image.bytes += appendix;
    return image;
}

// The log made ready for one more send of `needBytes`: an unusable file
// moved aside, one that would pass a bound rewritten down to the kept ones.
// A non-empty `appendix` is written with that rewrite; `appended` says so.
struct Prepared {
    SentLogWrite write;
    bool appended = false;
};

Prepared PrepareForSend(std::size_t needBytes, std::string_view appendix) {
    const ReadLog log = Read();
    if (log.state == SentLogState::TooLarge || log.state == SentLogState::Unreadable)
        return {SetAside(log.state), false};
    if (log.state == SentLogState::Missing)
        return {};
    if (LookQuickly(log.bytes).sends + 1 <= kMaxSentLogEntries &&
        log.bytes.size() + needBytes <= kMaxSentLogBytes)
        return {};
    const Scan scan = ScanLog(log.bytes);
    const FileImage image = CompactedImage(log.bytes, scan, needBytes, 1, appendix);
    Prepared prepared;
    prepared.write.saved = SaveFileImage(kSentLogFileName, image, /*ownerOnly=*/true);
    prepared.appended = prepared.write.saved.ok && !appendix.empty();
    return prepared;
}

// The log opened for appending, made if need be, owner only like the
// profile: it holds every message and recipient. -1 on failure.
int OpenForAppend(SaveResult& failure) {
    const std::string name(kSentLogFileName);
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = FailureOfErrno(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        failure = FailureOfErrno(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Appends the entry; when that fails midway (a full disk), the file is put
// back to its length before it, so no half entry stays behind. A kill
// midway leaves a torn entry, which loading skips.
SaveResult AppendEntry(int fd, std::string_view entry) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FailureOfErrno(errno);
    if (static_cast<std::size_t>(st.st_size) + entry.size() > kMaxSentLogBytes)
        return {false, "Die Liste der gesendeten Nachrichten hat ihre 16 MiB erreicht."};
    std::size_t written = 0;
    while (written < entry.size()) {
        const ssize_t wrote = ::write(fd, entry.data() + written, entry.size() - written);
        if (wrote > 0) {
            written += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        const int error = wrote < 0 ? errno : ENOSPC;
        if (::ftruncate(fd, st.st_size) != 0) {
            // The entry's torn remains are skipped on every load.
        }
        return FailureOfErrno(error);
    }
    return {};
}

} // namespace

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

std::vector<SentRecord> ParseSentLog(std::string_view bytes) {
    Scan scan = ScanLog(bytes);
    std::vector<SentRecord> records;
    const std::size_t skipped =
        scan.sends.size() > kMaxSentLogEntries ? scan.sends.size() - kMaxSentLogEntries : 0;
    for (std::size_t i = skipped; i < scan.sends.size(); ++i)
        records.push_back(std::move(scan.sends[i].record));
    return records;
}

SentLogLoad LoadSentLog() {
    const ReadLog log = Read();
    if (log.state != SentLogState::Read)
        return {log.state, {}, {}, {}};
    Scan scan = ScanLog(log.bytes);
    SentLogLoad load{SentLogState::Read, {}, {}, {}};
    const std::size_t skipped =
        scan.sends.size() > kMaxSentLogEntries ? scan.sends.size() - kMaxSentLogEntries : 0;
    for (std::size_t i = skipped; i < scan.sends.size(); ++i) {
        if (scan.sends[i].open)
            load.unfinished.push_back(load.records.size());
        load.records.push_back(std::move(scan.sends[i].record));
        load.links.push_back(std::move(scan.sends[i].link));
    }
    return load;
}

SentLogWrite AppendToSentLog(const SentRecord& record, const SentLink& link) {
    const Text entry = SentLogEntry(record, link);
    if (entry.size() > kMaxSentLogBytes)
        return {{false, kTooLargeText}, {}, SentLogState::Read};
    Prepared prepared = PrepareForSend(entry.size(), entry);
    if (!prepared.write.saved.ok || prepared.appended)
        return prepared.write;
    const int fd = OpenForAppend(prepared.write.saved);
    if (fd < 0)
        return prepared.write;
    prepared.write.saved = AppendEntry(fd, entry);
    ::close(fd);
    return prepared.write;
}

SentLogRecording::~SentLogRecording() {
    CloseFile();
}

void SentLogRecording::CloseFile() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

SentLogWrite SentLogRecording::Begin(const SentRecord& record, const Text& follows) {
    CloseFile();
    number_ = std::to_string(QRandomGenerator::system()->generate64());
    const Text entry = OpeningEntry(number_, record, follows);
    const std::size_t need = entry.size() + record.recipients.size() * 2 * kOutcomeRoom + kEndRoom;
    if (need > kMaxSentLogBytes)
        return {{false, kTooLargeText}, {}, SentLogState::Read};
    Prepared prepared = PrepareForSend(need, {});
    if (!prepared.write.saved.ok)
        return prepared.write;
    const int fd = OpenForAppend(prepared.write.saved);
    if (fd < 0)
        return prepared.write;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        prepared.write.saved = FailureOfErrno(errno);
        ::close(fd);
        return prepared.write;
    }
    prepared.write.saved = AppendEntry(fd, entry);
    if (!prepared.write.saved.ok) {
        ::close(fd);
        return prepared.write;
    }
    fd_ = fd;
    start_ = static_cast<long long>(st.st_size);
    return prepared.write;
}

SaveResult SentLogRecording::Note(std::size_t index, const SentRecipient& outcome) {
    if (fd_ < 0)
        return {false, "Die Sendung wurde nicht begonnen."};
    return AppendEntry(fd_, OutcomeEntry(number_, index, outcome));
}

SaveResult SentLogRecording::End() {
    if (fd_ < 0)
        return {false, "Die Sendung wurde nicht begonnen."};
    SaveResult result = AppendEntry(fd_, EndEntry(number_));
    if (result.ok && ::fdatasync(fd_) != 0)
        result = FailureOfErrno(errno);
    CloseFile();
    return result;
}

void SentLogRecording::Withdraw() {
    if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(start_)) != 0) {
        // What stays is a true record of the send so far.
    }
    CloseFile();
}

bool MayHoldUnfinishedSend() {
    const ReadLog log = Read();
    return log.state == SentLogState::Read && LookQuickly(log.bytes).anyOpen;
}

SaveResult CloseUnfinishedSends() {
    const ReadLog log = Read();
    if (log.state != SentLogState::Read)
        return {};
    const Scan scan = ScanLog(log.bytes);
    Text entries;
    for (const Send& send : scan.sends) {
        if (!send.open)
            continue;
        // Said outright, so that the end does not make it "nicht gesendet".
        if (send.inFlight)
            entries += OutcomeEntry(send.number, *send.inFlight, {{}, RecipientOutcome::Unknown, {}});
        entries += EndEntry(send.number);
    }
    if (entries.empty())
        return {};
    SaveResult result;
    const int fd = OpenForAppend(result);
    if (fd < 0)
        return result;
    result = AppendEntry(fd, entries);
    if (result.ok && ::fdatasync(fd) != 0)
        result = FailureOfErrno(errno);
    ::close(fd);
    return result;
}

SaveResult TidySentLog() {
    const ReadLog log = Read();
    if (log.state != SentLogState::Read)
        return {};
    if (LookQuickly(log.bytes).sends <= kKeptSentLogEntries && log.bytes.size() <= kKeptSentLogBytes)
        return {};
    const Scan scan = ScanLog(log.bytes);
    if (scan.sends.size() <= kKeptSentLogEntries && log.bytes.size() <= kKeptSentLogBytes)
        return {};
    return SaveFileImage(kSentLogFileName, CompactedImage(log.bytes, scan, 0, 0, {}), /*ownerOnly=*/true);
}

} // namespace morvane
