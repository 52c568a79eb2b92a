#include "mail/curl_transport.h"
#include "tests/support/php_web_server.h"

namespace morvane::test_support {

MailServer LoopbackMailServer(int port) {
    MailServer server;
    server.hostPrefix = "127.0.0.";
    server.hostSuffix = "";
    server.mailHost = kLoopbackMailHost;
    server.port = port;
    server.transport = &CurlTransport();
    return server;
}

} // namespace morvane::test_support
