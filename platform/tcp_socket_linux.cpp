/*
 * Asks the kernel about a TCP descriptor afresh on each call, through getsockopt and poll, and
 * keeps no state between calls.
 */
#include "platform/tcp_socket.h"

#include <linux/tcp.h> // struct tcp_info with its byte counters
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>

namespace morvane {

std::optional<std::uint64_t> BytesMoved(std::intptr_t socket) {
    if (socket < 0)
        return std::nullopt;
    tcp_info info{};
    socklen_t size = sizeof info;
    // The kernel sets size to what it filled in; a shorter tcp_info from an older kernel gives
    // none, not zeros taken for counts.
    if (getsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return std::nullopt;
    return info.tcpi_bytes_acked + info.tcpi_bytes_received;
}

bool ClosedOrSpokenByPeer(std::intptr_t socket) {
    pollfd watched{static_cast<int>(socket), POLLIN | POLLRDHUP, 0};
    if (::poll(&watched, 1, 0) <= 0)
        return false;
    // poll reports POLLHUP, POLLERR and POLLNVAL unrequested, so a failed connection or a
    // descriptor not open answers true too.
    return (watched.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int CloseTcpSocket(std::intptr_t socket) {
    return ::close(static_cast<int>(socket));
}

} // namespace morvane
