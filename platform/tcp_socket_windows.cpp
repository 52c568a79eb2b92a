#include "platform/tcp_socket.h"

#include <winsock2.h>

#include <mstcpip.h>

namespace morvane {

std::optional<std::uint64_t> BytesMoved(std::intptr_t socket) {
    const auto handle = static_cast<SOCKET>(socket);
    if (handle == INVALID_SOCKET)
        return std::nullopt;
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD size = 0;
    if (WSAIoctl(handle, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, nullptr,
                 nullptr) != 0 ||
        size < sizeof info)
        return std::nullopt;
    // What went out less what is still on its way is what the peer took.
    return info.BytesOut - info.BytesInFlight + info.BytesIn;
}

// A closed connection reads as readable (its end) as well.
bool ClosedOrSpokenByPeer(std::intptr_t socket) {
    WSAPOLLFD watched{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    if (WSAPoll(&watched, 1, 0) <= 0)
        return false;
    return (watched.revents & (POLLRDNORM | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int CloseTcpSocket(std::intptr_t socket) {
    return closesocket(static_cast<SOCKET>(socket)) == 0 ? 0 : WSAGetLastError();
}

} // namespace morvane
