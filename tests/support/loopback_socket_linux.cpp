/*
 * Implements the shared loopback calls with BSD sockets, passing each descriptor around as a
 * Socket value. Sockets are made close-on-exec, so helper programs started by a test do not
 * inherit them. A failure while one is being set up closes the descriptor before kNoSocket is
 * returned.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvane::test_support {
namespace {

sockaddr_in LoopbackAddress(int port, int hostByte = 1) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl((INADDR_LOOPBACK & 0xFFFFFF00u) | static_cast<uint32_t>(hostByte & 0xFF));
    return address;
}

int Fd(Socket socket) {
    return static_cast<int>(socket);
}

} // namespace

Socket BindLoopback(int& port, int hostByte) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kNoSocket;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 lets the system choose; getsockname then writes the chosen port into address, in
    // network byte order.
    sockaddr_in address = LoopbackAddress(0, hostByte);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return fd;
}

Socket ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kNoSocket;
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

void CloseSocket(Socket socket) {
    if (socket != kNoSocket)
        close(Fd(socket));
}

bool Listen(Socket socket, int backlog) {
    return listen(Fd(socket), backlog) == 0;
}

void SetReceiveBuffer(Socket socket, int bytes) {
    setsockopt(Fd(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

Socket Accept(Socket listener) {
    const int fd = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return kNoSocket;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t room) {
    return recv(Fd(socket), buffer, room, 0);
}

bool SendAll(Socket socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns a vanished peer into an error instead of a SIGPIPE that would end the test
        // process.
        const ssize_t sent = send(Fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

void HoldUntilClose(Socket socket) {
    const int on = 1;
    setsockopt(Fd(socket), IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

std::vector<bool> Readable(const std::vector<Socket>& sockets, std::chrono::milliseconds limit) {
    // A negative descriptor is skipped by poll.
    std::vector<pollfd> watched;
    // Every socket gets an entry, kNoSocket as descriptor -1, so positions in watched and sockets
    // match.
    for (const Socket s : sockets)
        watched.push_back({Fd(s), POLLIN, 0});
    std::vector<bool> readable(sockets.size(), false);
    // Zero means the time ran out and a negative value an error; both leave every flag false.
    if (poll(watched.data(), watched.size(), static_cast<int>(limit.count())) <= 0)
        return readable;
    for (size_t i = 0; i < watched.size(); ++i)
        readable[i] = (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return readable;
}

} // namespace morvane::test_support
