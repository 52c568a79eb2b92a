// How far a TCP connection has come, as the system counts it: the bytes of
// ours the peer took and those received, for the transport's silence clock
// (a request still being taken in by the server is no silence).
#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

// The bytes the connected TCP socket `socket` (a file descriptor on Linux, a
// SOCKET on Windows) has moved so far, both ways; none when the system does
// not say (Windows before 10 1703, Wine).
std::optional<std::uint64_t> BytesMoved(std::intptr_t socket);

} // namespace morvane
