// libcurl's transport: the MailConnection of mail_connection.h over
// libcurl's multi interface. It is built into the program's transport module
// (transport_module.cpp) and linked directly into tests and benchmarks; the
// program itself reaches it only through the module (network.h).
#pragma once

#include "mail/mail_connection.h"
#include "mail/mail_server.h"
#include "mail/transport.h"

#include <memory>
#include <string_view>

namespace morvane {

// The one libcurl transport of the process.
Transport& CurlTransport();

// A connection object for one send to `connectionHost`, as CurlTransport's
// Open gives it.
std::unique_ptr<MailConnection> OpenCurlMailConnection(const MailServer& server,
                                                       std::string_view connectionHost);

} // namespace morvane
