// What the transport asks of a TCP connection's socket (a file descriptor
// on Linux, a SOCKET on Windows), where the systems differ: how far it has
// come (the bytes of ours the peer took and those received, for the silence
// clock: a request still being taken in by the server is no silence),
// whether the peer has closed it or sent on it unasked, and closing it.
#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

// The bytes the connected socket has moved so far, both ways; none when the
// system does not say (Windows before 10 1703, Wine).
std::optional<std::uint64_t> BytesMoved(std::intptr_t socket);

// Whether the peer has closed the connection or sent something on it that
// was not read: looks without waiting and takes nothing.
bool ClosedOrSpokenByPeer(std::intptr_t socket);

// Closes the socket; 0, or the system's error.
int CloseTcpSocket(std::intptr_t socket);

} // namespace morvane
