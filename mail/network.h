// The network layer the send transaction uses: libcurl's transport, with
// the TLS, name-lookup and authentication libraries it brings along.
//
// On Linux, loaded at start-up, libcurl with OpenSSL, GnuTLS, Kerberos and
// LDAP behind it adds about 7 MiB and some tens of milliseconds to every
// start, and most runs of the program send nothing. So the program does not
// link libcurl there: libcurl's side of the send lives in a module of the
// program's own (transport.h, transport_module_file.h), which the first
// connection loads and starts. On Windows the program is one static file
// with libcurl over the system's own TLS linked in, which costs a start
// nothing; the first connection starts it all the same.
//
// A module that is missing or cannot be loaded is not reported here: every
// connection attempt then fails the ordinary way ("Der Server kann zur Zeit
// nicht angesprochen werden."), with the loader's reason for the details.
#pragma once

#include "mail/mail_connection.h"
#include "mail/mail_server.h"

#include <memory>
#include <string_view>

namespace morvane {

class Transport;

// Starts the layer. Nothing is loaded yet; the first connection loads the
// module (where there is one) and sets up libcurl. Removes SSLKEYLOGFILE from the environment, so
// that no TLS session key of the program ever reaches a file.
void StartNetwork();

// Stops the layer: libcurl's global state is released if a connection set
// it up; otherwise there is nothing to stop. The module stays in memory.
void StopNetwork();

// A connection object for one send, over server.transport or, when that is
// null, the program's own transport (loaded and started here on first use). Null
// when there is no transport to be had, with the reason in `failure`.
struct OpenedConnection {
    std::unique_ptr<MailConnection> connection;
    Text failure;
};
OpenedConnection OpenMailConnection(const MailServer& server, std::string_view connectionHost);

} // namespace morvane
