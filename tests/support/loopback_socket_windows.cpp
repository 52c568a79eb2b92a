/*
 * Implements the shared loopback calls with Winsock. Every socket begins in NewSocket or Accept,
 * and NewSocket starts Winsock first, so the remaining calls can rely on it running. Handles
 * travel as Socket values, converted by Wrapped on the way out and by Handle on the way back in.
 */
#include "tests/support/loopback_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace morvane::test_support {
namespace {

// Winsock wants its start once per process; libcurl's own start counts
// apart.
void StartWinsock() {
    // A function-local static is initialized once, even when several threads arrive together, so
    // WSAStartup runs a single time however many sockets are made.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

sockaddr_in LoopbackAddress(int port, int hostByte = 1) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    // Keeps the 127.0.0 part and swaps the last byte, so hostByte 3 gives 127.0.0.3.
    address.sin_addr.s_addr = htonl((INADDR_LOOPBACK & 0xFFFFFF00u) | static_cast<u_long>(hostByte & 0xFF));
    return address;
}

SOCKET Handle(Socket socket) {
    return static_cast<SOCKET>(socket);
}

Socket Wrapped(SOCKET socket) {
    // INVALID_SOCKET is mapped explicitly, so callers need to compare with kNoSocket only.
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(socket);
}

// No handle passes to a program the test starts.
SOCKET NewSocket() {
    StartWinsock();
    return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

} // namespace

Socket BindLoopback(int& port, int hostByte) {
    const SOCKET s = NewSocket();
    if (s == INVALID_SOCKET)
        return kNoSocket;
    // Exclusive: on Windows, SO_REUSEADDR would let another socket take the
    // same port.
    const BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    // The address asks for port 0, and getsockname below reads back the port the system picked.
    sockaddr_in address = LoopbackAddress(0, hostByte);
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return Wrapped(s);
}

Socket ConnectLoopback(int port) {
    const SOCKET s = NewSocket();
    if (s == INVALID_SOCKET)
        return kNoSocket;
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    return Wrapped(s);
}

void CloseSocket(Socket socket) {
    if (socket != kNoSocket)
        closesocket(Handle(socket));
}

bool Listen(Socket socket, int backlog) {
    return listen(Handle(socket), backlog) == 0;
}

void SetReceiveBuffer(Socket socket, int bytes) {
    setsockopt(Handle(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

Socket Accept(Socket listener) {
    const SOCKET s = accept(Handle(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    // accept has no flag against inheritance, unlike WSASocketW, so it is switched off afterwards.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return Wrapped(s);
}

std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t room) {
    return recv(Handle(socket), buffer, static_cast<int>(room), 0);
}

bool SendAll(Socket socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // Winsock raises no signal for a vanished peer; send returns an error, which ends the
        // loop. A partial send continues with the remaining bytes.
        const int sent = send(Handle(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

void HoldUntilClose(Socket) {}

std::vector<bool> Readable(const std::vector<Socket>& sockets, std::chrono::milliseconds limit) {
    // WSAPoll skips no entry of its own: a closed one leaves the list.
    std::vector<WSAPOLLFD> watched;
    // Maps each place in watched to its place in sockets. With the second of three sockets
    // missing, at holds 0 and 2, so the result for watched[1] goes to readable[2].
    std::vector<size_t> at;
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (sockets[i] == kNoSocket)
            continue;
        watched.push_back({Handle(sockets[i]), POLLRDNORM, 0});
        at.push_back(i);
    }
    std::vector<bool> readable(sockets.size(), false);
    if (watched.empty()) {
        // WSAPoll fails at once on an empty list, so the wait is made here; otherwise a caller
        // polling in a loop would spin.
        Sleep(static_cast<DWORD>(limit.count()));
        return readable;
    }
    // A timeout and an error both return with every flag false.
    if (WSAPoll(watched.data(), static_cast<ULONG>(watched.size()), static_cast<INT>(limit.count())) <= 0)
        return readable;
    for (size_t k = 0; k < watched.size(); ++k)
        readable[at[k]] = (watched[k].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
    return readable;
}

} // namespace morvane::test_support
