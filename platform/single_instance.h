// One running copy of the program per data folder.
//
// Two copies in one folder would each save the profile, the mail groups and
// the log of sent messages over the other's. So the first copy holds a lock
// file in the folder (QLockFile, kInstanceLockFileName) for as long as it
// runs, and listens on a local socket (QLocalServer) named after the
// folder's canonical path. A later start in the same folder finds the lock
// taken, asks the running copy over that socket to bring its window to the
// front, and ends.
//
// The folder is the current working folder, named by its canonical path: the
// menu launcher and a terminal in the same folder, by any path or symbolic
// link, are one copy. A lock left by a copy that crashed or was killed is
// taken over, since its process is gone. A copy ended by SIGTERM, SIGINT or
// SIGHUP (a logout, Ctrl+C) removes its lock on the way out.
//
// The socket lives in Linux's abstract namespace, so no socket file is left
// behind and nothing outside the program decides where it goes. Either side
// talks only to a peer of the same user; anything else it is sent is
// dropped. The socket's code sits in a module of its own, loaded when it is
// needed (instance_channel.h): by a later start at once, by the running copy
// once its first window has been painted, so that it costs the start-up of
// the window nothing. A later start in that short moment finds no one to
// answer and ends all the same.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace morvane {

inline constexpr std::string_view kInstanceLockFileName = ".morvane-messenger.lock";

enum class FolderClaim {
    Claimed,     // this is the folder's one copy until the object goes
    Unguarded,   // no lock could be made (a folder that cannot be written): run anyway
    RunsAlready, // another copy runs in the folder and was asked to come to the front
};

class SingleInstance {
  public:
    // `channelModule` names the socket's module; empty for the program's own
    // place for it, beside the transport module.
    explicit SingleInstance(std::string channelModule = {});
    // Lets go of the lock and the socket.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Starts taking the folder's lock on a thread of its own and returns:
    // the lock file's way to the disk then overlaps the toolkit's start.
    // Claim waits for it. Needs no toolkit.
    void BeginClaim();

    // Claims the working folder; needs the toolkit started. While the claim
    // holds, each later start in the folder calls `toFront` from within the
    // toolkit's event processing, from a moment after the first painted
    // window on (or a second after the claim, whichever comes first). For RunsAlready it
    // returns within kReachRunningCopyMs, reached or not.
    FolderClaim Claim(std::function<void()> toFront);

    // True once later starts are answered.
    bool Answering() const;

    // Closes the socket, before the toolkit ends; the lock stays until the
    // object goes.
    void StopAnswering();

    static constexpr int kReachRunningCopyMs = 700;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace morvane
