#include "mail/network.h"

#include "mail/transport.h"

#include <stdlib.h>

namespace morvane {
namespace {

// The program's module once loaded; it is never unloaded.
Transport* programTransport = nullptr;

LoadedTransport TransportOf(const LoadedModule& module) {
    if (module.entry == nullptr)
        return {nullptr, module.failure};
    Transport* transport = module.EntryAs<TransportEntry>()();
    if (transport == nullptr)
        return {nullptr, Text("the transport module's ") + kTransportEntryName + " gives no transport"};
    return {transport, {}};
}

// A program with the transport linked in would take its entry here.
LoadedTransport ProgramTransport() {
    if (programTransport != nullptr)
        return {programTransport, {}};
    LoadedTransport loaded =
        TransportOf(LoadProgramModule(MORVANE_TRANSPORT_MODULE_FILE_NAME, kTransportEntryName));
    programTransport = loaded.transport;
    return loaded;
}

} // namespace

void StartNetwork() {
    // libcurl over OpenSSL writes the key of every TLS session to the file
    // this variable names, and with the keys anyone who has the file reads
    // the requests and their password digest. Cleared here, before any
    // thread of the program runs and before libcurl's set-up reads it.
    ::unsetenv("SSLKEYLOGFILE");
    // Loading and setting up libcurl waits for the first connection.
}

void StopNetwork() {
    // Does nothing unless the transport's Start ran since its last Stop.
    if (programTransport != nullptr)
        programTransport->Stop();
}

OpenedConnection OpenMailConnection(const MailServer& server, std::string_view connectionHost) {
    Transport* transport = server.transport;
    if (transport == nullptr) {
        LoadedTransport loaded = ProgramTransport();
        if (loaded.transport == nullptr)
            return {nullptr, loaded.failure};
        transport = loaded.transport;
    }
    if (!transport->Start())
        return {nullptr, "the network library could not be initialised"};
    return {transport->Open(server, connectionHost), {}};
}

std::filesystem::path TransportModuleFile(const std::filesystem::path& program) {
    return ModuleBesideProgram(MORVANE_TRANSPORT_MODULE_FILE_NAME, program);
}

std::filesystem::path InstalledTransportModuleFile() {
    return InstalledModule(MORVANE_TRANSPORT_MODULE_FILE_NAME);
}

TransportModulePlace ProgramTransportModule(const std::filesystem::path& installed) {
    return FindModule(MORVANE_TRANSPORT_MODULE_FILE_NAME, installed);
}

LoadedTransport LoadTransportModule(const std::filesystem::path& file) {
    return TransportOf(LoadModule(file, kTransportEntryName));
}

} // namespace morvane
