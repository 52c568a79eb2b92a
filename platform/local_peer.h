// What keeps the socket between copies of the program (instance_channel.h)
// to the one user, per system. On Linux the socket lives in the abstract
// namespace, which has no file and so no rights to keep others out, and the
// kernel says which user the peer runs as. On Windows it is a named pipe
// whose rights let no other user open it, and the peer's process says which
// user runs it. Private to platform/.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>

namespace morvane {

// How the running copy listens, and how a later start connects.
QLocalServer::SocketOptions ChannelServerOptions();
QLocalSocket::SocketOptions ChannelSocketOptions();

// Which end the peer of a connection is.
enum class ChannelPeer { Client, Server };

// True when the peer at the other end of the connected socket `descriptor`
// (QLocalSocket::socketDescriptor) runs as the same user as this process.
bool PeerIsSameUser(qintptr descriptor, ChannelPeer peer);

} // namespace morvane
