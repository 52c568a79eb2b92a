#include "platform/local_peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace morvane {

QLocalServer::SocketOptions ChannelServerOptions() {
    return QLocalServer::AbstractNamespaceOption;
}

QLocalSocket::SocketOptions ChannelSocketOptions() {
    return QLocalSocket::AbstractNamespaceOption;
}

// Same user, or nothing: an abstract socket has no file rights to keep
// others out, and its name is no secret. Either end asks the same way.
bool PeerIsSameUser(qintptr descriptor, ChannelPeer) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace morvane
