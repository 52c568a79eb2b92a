// What carries the program's mail requests: a Transport opens the
// MailConnection of one send. The program's own transport is libcurl's,
// built as a module of its own (morvane-transport.so) that links libcurl and
// is loaded at the first send (network.h); the program itself never links
// libcurl. Tests link the same transport in directly (curl_transport.h).
//
// Program and module are built together from this header; the entry's name
// carries its version, so a module built against another version of it is
// not taken.
#pragma once

#include "mail/mail_connection.h"
#include "mail/mail_server.h"

#include <memory>
#include <string_view>

namespace morvane {

class Transport {
  public:
    // Sets up the network library's global state once; later calls only say
    // how that went. Without it, every connection fails.
    virtual bool Start() = 0;
    // Releases what Start set up, once no connection is open; does nothing
    // when Start has not run since the last Stop.
    virtual void Stop() = 0;
    // A connection object for one send to `connectionHost`; nothing is
    // connected yet.
    virtual std::unique_ptr<MailConnection> Open(const MailServer& server,
                                                 std::string_view connectionHost) = 0;

  protected:
    ~Transport() = default;
};

// The one symbol the module exports: a function without arguments that
// returns its Transport, which lives as long as the process.
inline constexpr const char* kTransportEntryName = "morvane_transport_1";
using TransportEntry = Transport* (*)();

} // namespace morvane
