#include "mail/network.h"

#include "mail/program_transport.h"
#include "mail/transport.h"

#include <QtGlobal>

namespace morvane {

void StartNetwork() {
    // libcurl over OpenSSL writes the key of every TLS session to the file
    // this variable names, and with the keys anyone who has the file reads
    // the requests and their password digest. Cleared here, before any
    // thread of the program runs and before libcurl's set-up reads it.
    qunsetenv("SSLKEYLOGFILE");
    // Loading and setting up libcurl waits for the first connection.
}

void StopNetwork() {
    // Does nothing unless the transport's Start ran since its last Stop.
    if (Transport* transport = ObtainedProgramTransport())
        transport->Stop();
}

OpenedConnection OpenMailConnection(const MailServer& server, std::string_view connectionHost) {
    Transport* transport = server.transport;
    if (transport == nullptr) {
        Text failure;
        transport = ProgramTransport(failure);
        if (transport == nullptr)
            return {nullptr, failure};
    }
    if (!transport->Start())
        return {nullptr, "the network library could not be initialised"};
    return {transport->Open(server, connectionHost), {}};
}

} // namespace morvane
