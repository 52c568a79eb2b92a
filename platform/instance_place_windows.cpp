#include "platform/instance_place.h"

#include "platform/windows_folders.h"
#include "platform/windows_user.h"

#include <windows.h>

#include <filesystem>

namespace morvane {

std::optional<FolderId> FolderIdOf(const QString& path) {
    // A folder opens only with backup semantics; nothing is read or locked.
    const HANDLE folder = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Pipe names are one namespace for every user of the computer: the user's
// SID keeps one user's copies from meeting another's by chance (one who
// took the name on purpose is refused by local_peer_windows.cpp).
QString ChannelName(const FolderId& folder) {
    return ChannelNamePrefix() + QStringLiteral("%1-%2").arg(folder.volume, 0, 16).arg(folder.file, 0, 16);
}

QString ChannelNamePrefix() {
    return QStringLiteral("morvane-messenger-%1-").arg(QString::fromStdWString(ThisUserSid()));
}

// A process that forbids other looks at it (ForbidCoreDumps) still lets its
// user see that it runs and which file it runs.
bool ProcessRunsProgram(long long pid, const QString& application) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return false;
    DWORD exitCode = 0;
    wchar_t image[MAX_PATH * 4];
    DWORD length = MAX_PATH * 4;
    const bool runs = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE &&
                      QueryFullProcessImageNameW(process, 0, image, &length);
    CloseHandle(process);
    return runs &&
           std::filesystem::path(std::wstring(image, length)).stem().wstring() == application.toStdWString();
}

// In the user's profile, which no other user may write to; made for the
// user alone. QLockFile writes its file without flushing it to the disk.
QString PrivateLockFolder(const std::string& given) {
    std::filesystem::path folder;
    if (!given.empty()) {
        folder = std::filesystem::path(QString::fromStdString(given).toStdWString());
    } else if (const std::optional<std::filesystem::path> local = KnownFolder(FOLDERID_LocalAppData)) {
        folder = *local / L"Morvane Messenger";
    } else {
        return {};
    }
    if (!MakePrivateFolder(folder).empty())
        return {};
    return QString::fromStdWString(folder.wstring());
}

// A Windows program is ended by closing its windows, which ends the run the
// ordinary way, or killed outright: its lock is then left behind and taken
// over by the next start, its process being gone.
void RemoveLockOnEndingSignals(const QString&) {}

void RestoreEndingSignals() {}

} // namespace morvane
