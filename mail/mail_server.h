// Where mail requests go and how long the program waits for them.
#pragma once

#include "platform/text_operations.h"

#include <chrono>
#include <string_view>

namespace morvane {

struct MailServer {
    Text hostPrefix; // placed directly before the profile's server number
    Text hostSuffix; // placed directly after it, with its own leading dot
    Text mailHost;   // named in the request target and the Host header
    int port = 80;   // TCP port of the connection host
    // A connection attempt that takes longer counts as a failed connection.
    std::chrono::milliseconds connectTimeout{10'000};
    // Once a request is out, a reply that brings no byte for this long counts
    // as a reply that brought nothing.
    std::chrono::milliseconds replyTimeout{30'000};
    // From the request going out to the end of its reply, however steadily
    // bytes arrive: a reply not complete by then brought nothing.
    std::chrono::milliseconds exchangeDeadline{60'000};
};

// The server this build talks to: the build settings SERVER_HOST_PREFIX,
// SERVER_HOST_SUFFIX, MAIL_HOST and SERVER_PORT, with the default waits.
MailServer BuildMailServer();

// The host a send connects to: prefix + serverNumber + suffix, the number as
// stored (not trimmed) and nothing put between the three parts.
Text ConnectionHost(const MailServer& server, std::string_view serverNumber);

} // namespace morvane
