/*
 * Probes the loopback interface with real connections that are closed again before the answer is
 * returned.
 */
#include "tests/support/loopback_socket.h"

#include "platform/tcp_socket.h"

namespace morvane::test_support {

bool CanConnect(int port) {
    const Socket connected = ConnectLoopback(port);
    CloseSocket(connected);
    return connected != kNoSocket;
}

bool SystemCountsTcpBytes() {
    int port = 0;
    const Socket listener = BindLoopback(port);
    // The connection completes from the listener's backlog, so no Accept is needed.
    const Socket client = listener != kNoSocket && Listen(listener, 1) ? ConnectLoopback(port) : kNoSocket;
    const bool counted = client != kNoSocket && BytesMoved(client).has_value();
    CloseSocket(client);
    CloseSocket(listener);
    return counted;
}

} // namespace morvane::test_support
