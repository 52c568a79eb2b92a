#include "mail/network.h"

#include "mail/transport.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <system_error>

namespace morvane {
namespace {

// The program's module once loaded; it is never unloaded.
Transport* programTransport = nullptr;

// The running program's own file, from the kernel rather than from anything
// the caller or the environment could set.
std::filesystem::path ProgramFile() {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/self/exe", failed);
}

LoadedTransport ProgramTransport() {
    if (programTransport != nullptr)
        return {programTransport, {}};
    LoadedTransport loaded = LoadTransportModule(TransportModuleFile(ProgramFile()));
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
    return (program.parent_path() / MORVANE_TRANSPORT_MODULE_FROM_PROGRAM).lexically_normal();
}

LoadedTransport LoadTransportModule(const std::filesystem::path& file) {
    // RTLD_LOCAL: none of libcurl's libraries become visible to the rest of
    // the program, which reaches the module only through its entry.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        return {nullptr, why != nullptr ? Text(why) : "cannot load " + file.string()};
    }
    auto entry = reinterpret_cast<TransportEntry>(dlsym(module, kTransportEntryName));
    Transport* transport = entry != nullptr ? entry() : nullptr;
    if (transport == nullptr)
        return {nullptr, file.string() + " has no " + kTransportEntryName};
    return {transport, {}};
}

} // namespace morvane
