#include "platform/local_peer.h"

#include "platform/windows_user.h"

#include <windows.h>

namespace morvane {

// The pipe's rights admit this user alone (and the system): another user's
// start cannot open it.
QLocalServer::SocketOptions ChannelServerOptions() {
    return QLocalServer::UserAccessOption;
}

QLocalSocket::SocketOptions ChannelSocketOptions() {
    return QLocalSocket::NoOptions;
}

// A pipe name is no secret, and another user may have made one of that name
// first: the later start asks who runs the listening end before it says
// anything. The running copy asks too, though the pipe's rights already keep
// others out.
bool PeerIsSameUser(qintptr descriptor, ChannelPeer peer) {
    const auto pipe = reinterpret_cast<HANDLE>(descriptor);
    if (pipe == nullptr || pipe == INVALID_HANDLE_VALUE)
        return false;
    ULONG process = 0;
    const BOOL known = peer == ChannelPeer::Server ? GetNamedPipeServerProcessId(pipe, &process)
                                                   : GetNamedPipeClientProcessId(pipe, &process);
    return known && ProcessRunsAsThisUser(process);
}

} // namespace morvane
