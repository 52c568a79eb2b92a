// Where mail requests go, how they get there and how long the program waits
// for them.
#pragma once

#include "text/text_operations.h"

#include <chrono>
#include <string_view>

namespace morvane {

class Transport;

// How requests travel. Over https the server's certificate is checked, and
// the name it must be issued for is mailHost (see MailServer).
enum class Scheme { Http, Https };

// "http" or "https", as it begins a URL.
inline std::string_view SchemeName(Scheme scheme) {
    return scheme == Scheme::Https ? "https" : "http";
}

struct MailServer {
    Text hostPrefix; // placed directly before the profile's server number
    Text hostSuffix; // placed directly after it, with its own leading dot
    // Named in the request target and the Host header; over https also the
    // name sent in the TLS handshake and the one the server's certificate
    // must be valid for. The TCP connection goes to the connection host
    // meanwhile: the request is for mailHost, served by the game world's
    // machine.
    Text mailHost;
    int port = 80; // TCP port of the connection host
    // A connection attempt that takes longer counts as a failed connection.
    std::chrono::milliseconds connectTimeout{10'000};
    // Once a request is out, a reply that brings no byte for this long counts
    // as a reply that brought nothing.
    std::chrono::milliseconds replyTimeout{30'000};
    // From the request going out to the end of its reply, however steadily
    // bytes arrive: a reply not complete by then brought nothing.
    std::chrono::milliseconds exchangeDeadline{60'000};
    Scheme scheme = Scheme::Http;

    // Only tests set these two; the program's server leaves them empty.
    //
    // A PEM file of the certificate authorities a test server's certificate
    // is checked against. Empty: the system's trust store, as always in the
    // program. Verification itself is never off.
    Text testCertificateAuthorities{};
    // What carries the requests. Null: the program's transport module,
    // loaded at the first send (network.h).
    Transport* transport = nullptr;
};

// The server this build talks to: the build settings SERVER_HOST_PREFIX,
// SERVER_HOST_SUFFIX, MAIL_HOST, SERVER_SCHEME and SERVER_PORT, with the
// default waits, the system's trust store and the transport module.
MailServer BuildMailServer();

// Where the server's mail goes, in one line a player can quote when asking
// for help: "https://www.morvane.example", the port added only when it is not
// the scheme's own ("http://www.morvane.example:8080"), then the machines the
// connection goes to ("über welt<Nr>.morvane.example").
Text ServerAddress(const MailServer& server);

// The host a send connects to: prefix + serverNumber + suffix, the number as
// stored (not trimmed) and nothing put between the three parts.
Text ConnectionHost(const MailServer& server, std::string_view serverNumber);

} // namespace morvane
