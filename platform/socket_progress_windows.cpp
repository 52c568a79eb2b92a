#include "platform/socket_progress.h"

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

} // namespace morvane
