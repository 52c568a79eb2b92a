// What the one copy per data folder (single_instance.h) needs of the system:
// what the folder is, whatever path leads to it; the name of the socket
// between copies; the user's own folder for locks; and removing the lock
// when the process is told to end. Private to platform/.
//
// Linux: the folder is its device and inode, the socket is named after the
// user id and those, and the locks lie in /dev/shm/morvane-messenger-<uid>,
// in memory. Windows: the folder is its volume's serial number and its file
// ID, the pipe is named after the user's SID and those, and the locks lie in
// the user's local application data folder (<...>\Morvane Messenger), which
// no other user may enter; a Windows program has no ending signal to catch.
// Also: whether a lock's process still runs this program.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// What a folder is: on Linux its device and inode, on Windows its volume's
// serial number and its file ID.
struct FolderId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
};

// The identity of the folder `path`; none when it is no folder or cannot be
// looked at.
std::optional<FolderId> FolderIdOf(const QString& path);

// The name the running copy listens under: this user's and the folder's.
// Short enough for any socket or pipe name, the same for every path that
// leads to the folder, and for the folder renamed. Its locks in memory are
// named after it too.
QString ChannelName(const FolderId& folder);

// What every ChannelName of this user begins with.
QString ChannelNamePrefix();

// True when the process `pid` is there and runs the program named
// `application` (as QLockFile names it), as far as the system lets one
// look: on Linux the kernel's name for it (/proc/<pid>/comm, readable also
// for a process that forbids other looks at it), on Windows its image's
// file name.
bool ProcessRunsProgram(long long pid, const QString& application);

// The user's own folder for locks (`given`, or the usual one), made if need
// be; empty when there is none that only this user can enter (a lock there
// could be planted to keep the program from starting).
QString PrivateLockFolder(const std::string& given);

// While the lock at `lockPath` is held, a signal that ends the process
// (SIGTERM, SIGINT, SIGHUP on Linux) removes it first; a signal the starter
// chose to ignore stays ignored. Restore undoes it. Nothing on Windows.
void RemoveLockOnEndingSignals(const QString& lockPath);
void RestoreEndingSignals();

} // namespace morvane
