// One running copy of the program per data folder.
//
// What follows says it as on Linux; what Windows has instead (the folder's
// volume and file ID, a lock folder in the user's local application data, a
// named pipe that admits the user alone, no ending signals) is in
// instance_place.h and local_peer.h.
//
// Two copies in one folder would each save the profile, the mail groups and
// the log of sent messages over the other's. So the first copy holds a lock
// file (QLockFile, InstanceLockFile) for as long as it runs, and listens on
// a local socket (QLocalServer) named after the folder. A later start in the
// same folder finds the lock taken, asks the running copy over that socket
// to bring its window to the front, and ends.
//
// The folder is the current working folder, named by what it is, not by
// how it is reached: its device and inode number. The menu launcher and a
// terminal in it, by any path, symbolic link or bind mount, and a copy
// started after the folder was renamed under a running one, are one copy.
//
// The lock lies in a folder of the user's own in memory,
// /dev/shm/morvane-messenger-<uid> (made 0700, used only when it is a real
// folder of this user that no one else may enter): QLockFile flushes its
// file to the disk, which in memory costs nothing, while on a disk it would
// hold up every start by one flush. When the lock cannot be made there (no
// such folder, or memory full), it is .morvane-messenger.lock in the data
// folder itself; a lock in memory also respects one of those that a copy
// holds. When neither can be made, the claim says so and the program does
// not run: an unguarded copy is how drafts get lost.
//
// A lock left by a copy that crashed or was killed is taken over, since no
// process holds it any more: a copy holds its lock file (QLockFile's flock)
// for as long as it lives, so a lock is stale when that is free, even if the
// number in it now belongs to another process, another program's or a copy's
// in another folder, and even if the copy was killed before it had written
// it (once such a file is a few seconds old). Once a copy's window is up, it
// also removes every lock in its folder in memory that no process holds, so
// that the locks of copies killed elsewhere do not pile up there. A copy ended by SIGTERM,
// SIGINT or SIGHUP (a logout, Ctrl+C) removes its lock on the way out.
//
// A copy that is ending (its window closed, the log of sent messages being
// tidied) no longer answers but still holds the lock, and a copy may hang
// or be stopped. A later start therefore keeps trying, for
// kReachRunningCopyMs: to take the lock, which an ending copy soon lets go
// of, and to reach the copy that holds it. Only then does it give up and
// name the holder's process, so that the program can tell the user; a
// holder that is not this program (as far as the system lets one look) is
// not named.
//
// The socket lives in Linux's abstract namespace, so no socket file is left
// behind and nothing outside the program decides where it goes. Either side
// talks only to a peer of the same user; anything else it is sent is
// dropped (and a name taken by another user leaves the running copy
// unreachable, which a later start reports like a hanging copy). The
// socket's code sits in a module of its own, loaded when it is needed
// (instance_channel.h): by a later start at once, by the running copy once
// its first window has been painted, so that it costs the start-up of the
// window nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace morvane {

// The lock's name in the data folder, where it lies when it cannot be made
// in memory.
inline constexpr std::string_view kInstanceLockFileName = ".morvane-messenger.lock";

// The lock file in memory for the data folder `folder` (any path to it), or
// the one in the folder where there is no usable folder in memory; empty
// when the folder cannot be looked at.
std::string InstanceLockFile(const std::string& folder);

// Where the socket's module is loaded from when no other place is given:
// beside the program's own file (ProgramFile), or, when the program cannot
// tell where that lies, the place it was installed to. Always an absolute
// path, never one relative to the working folder, where anyone may put a
// module.
std::string ChannelModuleFile();

enum class FolderClaim {
    Claimed,     // this is the folder's one copy until the object goes
    RunsAlready, // another copy runs in the folder and was asked to come to the front
    NotReached,  // another copy holds the folder but did not answer; RunningCopy() names it
    NoLock,      // no lock could be made, neither in memory nor in the folder: do not run
};

class SingleInstance {
  public:
    // `channelModule` names the socket's module; empty for the program's own
    // place for it, beside the transport module. `memoryFolder` is the folder
    // for locks in memory; empty for /dev/shm/morvane-messenger-<uid>.
    explicit SingleInstance(std::string channelModule = {}, std::string memoryFolder = {});
    // Lets go of the lock and the socket.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Claims the working folder by taking its lock; needs the application
    // started. While the claim holds, each later start in the folder calls
    // `toFront` from within Qt's event loop, from a moment
    // after the first painted window on (or a second after the claim,
    // whichever comes first). While another copy holds the folder, it keeps
    // trying to take the lock or reach that copy for kReachRunningCopyMs;
    // NotReached comes after that time.
    FolderClaim Claim(std::function<void()> toFront);

    // The process id in the lock that another copy holds, after RunsAlready
    // or NotReached; 0 when it cannot be read or its process is not this
    // program.
    long long RunningCopy() const;

    // True once later starts are answered.
    bool Answering() const;

    // Closes the socket, before the application ends; the lock stays until the
    // object goes.
    void StopAnswering();

    // Long enough for a copy that is ending to let go of its lock, short
    // enough that a start which cannot hand over says so soon.
    static constexpr int kReachRunningCopyMs = 3000;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace morvane
