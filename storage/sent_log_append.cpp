#include "storage/sent_log_append.h"

#include "platform/file_access.h"
#include "platform/file_sync.h"
#include "storage/file_failure.h"
#include "storage/sent_log_format.h"

#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace morvane {
namespace {

// What an opened send sets aside for the entries still to come: per
// recipient two anfrage entries (a request tried again on a new connection
// notes itself again) and two outcome entries (the server's line is at most
// a few hundred bytes), and its end. A longer line than that may find no
// room; its entry is then refused rather than the file passing its bound.
constexpr std::size_t kRequestRoom = 128;
constexpr std::size_t kOutcomeRoom = 1024;
constexpr std::size_t kEndRoom = 128;

const char* const kTooLargeText = "Die Sendung ist allein gr\xF6\xDF"
                                  "er als 16 MiB.";

// The log opened for appending, made if need be, owner only like the
// profile: it holds every message and recipient. -1 on failure.
int OpenForAppend(SaveResult& failure) {
    const std::string name(kSentLogFileName);
    const int fd = OpenToAppend(name);
    if (fd < 0)
        failure = FailureOfErrno(errno);
    return fd;
}

// Appends the entry; when that fails midway (a full disk), the entry's own
// bytes are taken back, so no half entry stays behind, and every entry
// before it stays. A kill midway leaves a torn entry, which loading skips.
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

SentLogWrite AppendToSentLog(const SentRecord& record, const SentLink& link) {
    const Text entry = SentLogEntry(record, link);
    if (entry.size() > kMaxSentLogBytes)
        return {{false, kTooLargeText}, {}, SentLogState::Read};
    SentLogRoom prepared = MakeRoomInSentLog(entry.size(), entry);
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
    recorded_ = false;
    number_ = std::to_string(QRandomGenerator::system()->generate64());
    opening_ = OpeningEntry(number_, record, follows);
    const std::size_t need =
        opening_.size() + record.recipients.size() * 2 * (kRequestRoom + kOutcomeRoom) + kEndRoom;
    if (need > kMaxSentLogBytes) {
        opening_.clear();
        return {{false, kTooLargeText}, {}, SentLogState::Read};
    }
    SentLogRoom prepared = MakeRoomInSentLog(need, {});
    if (!prepared.write.saved.ok)
        opening_.clear();
    return prepared.write;
}

SaveResult SentLogRecording::Request(std::size_t index) {
    Text entries;
    const bool first = !recorded_;
    if (fd_ < 0) {
        if (!first || opening_.empty())
            return {false, "Die Sendung wurde nicht begonnen."};
        SaveResult opened;
        fd_ = OpenForAppend(opened);
        if (fd_ < 0)
            return opened;
        entries = opening_;
    }
    entries += RequestEntry(number_, index);
    if (SaveResult appended = AppendEntry(fd_, entries); !appended.ok) {
        // Nothing of the send is in the file yet: it may begin again.
        if (first)
            CloseFile();
        return appended;
    }
    opening_.clear();
    recorded_ = true;
    if (const int error = SyncFileData(fd_); error != 0)
        return FailureOfErrno(error);
    // A log made, moved aside or rewritten for this send has its name on
    // the disk before the first request.
    if (first) {
        if (const int error = SyncFolder("."); error != 0)
            return FailureOfErrno(error);
    }
    return {};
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
    if (result.ok) {
        if (const int error = SyncFileData(fd_); error != 0)
            result = FailureOfErrno(error);
    }
    CloseFile();
    return result;
}

SaveResult CloseUnfinishedSends() {
    const SentLogBytes log = ReadSentLogFile();
    if (log.state != SentLogState::Read)
        return {};
    const SentLogScan scan = ScanSentLog(log.bytes);
    Text entries;
    for (const LoggedSend& send : scan.sends) {
        if (!send.open)
            continue;
        // Said outright, so that the end does not make it "nicht gesendet".
        for (const std::size_t index : send.inFlight)
            entries += OutcomeEntry(send.number, index, {{}, RecipientOutcome::Unknown, {}});
        entries += EndEntry(send.number);
    }
    if (entries.empty())
        return {};
    SaveResult result;
    const int fd = OpenForAppend(result);
    if (fd < 0)
        return result;
    result = AppendEntry(fd, entries);
    if (result.ok) {
        if (const int error = SyncFileData(fd); error != 0)
            result = FailureOfErrno(error);
    }
    ::close(fd);
    return result;
}

} // namespace morvane
