// Small socket helpers the test servers share (loopback only): BSD sockets
// on Linux (loopback_socket_linux.cpp), Winsock on Windows
// (loopback_socket_windows.cpp), behind one set of calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane::test_support {

// A socket: a file descriptor on Linux, a SOCKET on Windows.
using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// A TCP socket bound to 127.0.0.<hostByte> (127.0.0.1 unless given) and a
// port the system chose, or kNoSocket. `port` receives that port.
Socket BindLoopback(int& port, int hostByte = 1);

// A TCP connection to 127.0.0.1:port, or kNoSocket.
Socket ConnectLoopback(int port);

// True when a TCP connection to 127.0.0.1:port can be made right now.
bool CanConnect(int port);

// True when the system counts the bytes a TCP connection moved
// (platform/tcp_socket.h); Wine does not.
bool SystemCountsTcpBytes();

void CloseSocket(Socket socket);

// Listens on a bound socket; false when it cannot.
bool Listen(Socket socket, int backlog);

// Gives the socket a receive buffer of `bytes` (before listening, it holds
// for every connection accepted).
void SetReceiveBuffer(Socket socket, int bytes);

// A connection taken from the listening socket, with Nagle's delay off;
// kNoSocket when none could be taken.
Socket Accept(Socket listener);

// Up to `room` bytes received into `buffer`; 0 when the peer closed, below 0
// on an error.
std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t room);

// Sends every byte; false when the peer is gone (never a signal).
bool SendAll(Socket socket, std::string_view bytes);

// Holds back what is sent next until the socket is closed, so that the last
// piece and the close leave together (TCP_CORK on Linux; Windows has no such
// option and sends at once).
void HoldUntilClose(Socket socket);

// Which of `sockets` have something to read (or were closed) within
// `limit`: one flag each. kNoSocket entries are skipped.
std::vector<bool> Readable(const std::vector<Socket>& sockets, std::chrono::milliseconds limit);

} // namespace morvane::test_support
