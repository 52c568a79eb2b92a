/*
 * Fills a MailServer from the build's macros and joins its parts into the connection host and a
 * readable address line.
 */
#include "mail/mail_server.h"

#include "mail_server_config.h"

#include <string>

namespace morvane {

MailServer BuildMailServer() {
    MailServer server;
    server.hostPrefix = MORVANE_SERVER_HOST_PREFIX;
    server.hostSuffix = MORVANE_SERVER_HOST_SUFFIX;
    server.mailHost = MORVANE_MAIL_HOST;
    server.scheme = MORVANE_SERVER_SCHEME_HTTPS ? Scheme::Https : Scheme::Http;
    server.port = MORVANE_SERVER_PORT;
    return server;
}

Text ServerAddress(const MailServer& server) {
    Text address(SchemeName(server.scheme));
    address += "://";
    address += server.mailHost;
    // Port 443 is left out under https but printed as ":443" under http.
    const int schemePort = server.scheme == Scheme::Https ? 443 : 80;
    if (server.port != schemePort) {
        address += ':';
        address += std::to_string(server.port);
    }
    // The literal is split because a hex escape takes in every hex digit after it: "\xFCber" would
    // read 'b' and 'e' as part of the number.
    address += " \xFC"
               "ber ";
    address += ConnectionHost(server, "<Nr>");
    return address;
}

Text ConnectionHost(const MailServer& server, std::string_view serverNumber) {
    Text host = server.hostPrefix;
    host += serverNumber;
    host += server.hostSuffix;
    return host;
}

} // namespace morvane
