// Small socket helpers the test servers share (loopback only).
#pragma once

namespace morvane::test_support {

// A TCP socket bound to 127.0.0.<hostByte> (127.0.0.1 unless given) and a
// port the system chose, or -1. `port` receives that port.
int BindLoopback(int& port, int hostByte = 1);

// True when a TCP connection to 127.0.0.1:port can be made right now.
bool CanConnect(int port);

} // namespace morvane::test_support
