/*
 * Binds and probes TCP sockets on addresses that LoopbackAddress builds. BindLoopback hands over
 * an open socket that does not listen yet and that the caller must close; CanConnect closes its
 * own after each probe.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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

} // namespace

int BindLoopback(int& port, int hostByte) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 lets the system choose; getsockname then overwrites `address` with the port it chose.
    // On failure the caller's `port` is left untouched.
    sockaddr_in address = LoopbackAddress(0, hostByte);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = LoopbackAddress(port);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

} // namespace morvane::test_support
