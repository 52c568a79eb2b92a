#include "storage/sent_log_file.h"

#include "storage/data_folder.h"
#include "storage/save_file.h"
#include "storage/whole_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace morvane {
namespace {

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

// The newest sends that leave room for `roomBytes` and `roomSends` more
// within the kept bounds, each with all its entries, in file order, followed
// by `appendix`, as one file image. Damaged bytes and entries that belong
// to no send are not kept.
FileImage CompactedImage(std::string_view bytes, const SentLogScan& scan, std::size_t roomBytes,
                         std::size_t roomSends, std::string_view appendix) {
    std::size_t keptBytes = roomBytes;
    std::size_t keptSends = roomSends;
    std::size_t first = scan.sends.size();
    while (first > 0) {
        const std::size_t size = scan.SizeOf(scan.sends[first - 1]);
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

} // namespace

std::vector<SentRecord> ParseSentLog(std::string_view bytes) {
    SentLogScan scan = ScanSentLog(bytes);
    std::vector<SentRecord> records;
    const std::size_t skipped =
        scan.sends.size() > kMaxSentLogEntries ? scan.sends.size() - kMaxSentLogEntries : 0;
    for (std::size_t i = skipped; i < scan.sends.size(); ++i)
        records.push_back(std::move(scan.sends[i].record));
    return records;
}

SentLogLoad LoadSentLog() {
    const SentLogBytes log = ReadSentLogFile();
    if (log.state != SentLogState::Read)
        return {log.state, {}, {}, {}};
    SentLogScan scan = ScanSentLog(log.bytes);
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

bool MayHoldUnfinishedSend() {
    const SentLogBytes log = ReadSentLogFile();
    return log.state == SentLogState::Read && LookQuicklyAtSentLog(log.bytes).anyOpen;
}

SaveResult TidySentLog() {
    const SentLogBytes log = ReadSentLogFile();
    if (log.state != SentLogState::Read)
        return {};
    if (LookQuicklyAtSentLog(log.bytes).sends <= kKeptSentLogEntries && log.bytes.size() <= kKeptSentLogBytes)
        return {};
    const SentLogScan scan = ScanSentLog(log.bytes);
    if (scan.sends.size() <= kKeptSentLogEntries && log.bytes.size() <= kKeptSentLogBytes)
        return {};
    return SaveFileImage(kSentLogFileName, CompactedImage(log.bytes, scan, 0, 0, {}), /*ownerOnly=*/true);
}

SentLogBytes ReadSentLogFile() {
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

SentLogRoom MakeRoomInSentLog(std::size_t needBytes, std::string_view appendix) {
    const SentLogBytes log = ReadSentLogFile();
    if (log.state == SentLogState::TooLarge || log.state == SentLogState::Unreadable)
        return {SetAside(log.state), false};
    if (log.state == SentLogState::Missing)
        return {};
    if (LookQuicklyAtSentLog(log.bytes).sends + 1 <= kMaxSentLogEntries &&
        log.bytes.size() + needBytes <= kMaxSentLogBytes)
        return {};
    const SentLogScan scan = ScanSentLog(log.bytes);
    const FileImage image = CompactedImage(log.bytes, scan, needBytes, 1, appendix);
    SentLogRoom prepared;
    prepared.write.saved = SaveFileImage(kSentLogFileName, image, /*ownerOnly=*/true);
    prepared.appended = prepared.write.saved.ok && !appendix.empty();
    return prepared;
}

} // namespace morvane
