/*
 * Hands the address of CurlTransport() to the overload that fills in the MailServer.
 */
#include "mail/curl_transport.h"
#include "tests/support/php_web_server.h"

namespace morvane::test_support {

MailServer LoopbackMailServer(int port) {
    return LoopbackMailServer(port, &CurlTransport());
}

} // namespace morvane::test_support
