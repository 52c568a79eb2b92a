#include "mail/network.h"

#include "mail/transport.h"
#include "platform/program_file.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <optional>

namespace morvane {
namespace {

// The program's module once loaded; it is never unloaded.
Transport* programTransport = nullptr;

constexpr const char* kOwnPlaceUnknown =
    "the program cannot tell where its own file lies (no /proc/self/exe)";

LoadedTransport ProgramTransport() {
    if (programTransport != nullptr)
        return {programTransport, {}};
    const TransportModulePlace place = ProgramTransportModule();
    if (place.file.empty())
        return {nullptr, place.failure};
    LoadedTransport loaded = LoadTransportModule(place.file);
    if (loaded.transport == nullptr && place.installed)
        loaded.failure = Text(kOwnPlaceUnknown) + ", and the installed module fails: " + loaded.failure;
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

std::filesystem::path InstalledTransportModuleFile() {
    return MORVANE_TRANSPORT_MODULE_INSTALLED;
}

TransportModulePlace ProgramTransportModule(const std::filesystem::path& installed) {
    if (const std::optional<std::filesystem::path> program = ProgramFile())
        return {TransportModuleFile(*program), {}, false};
    if (!installed.is_absolute())
        return {{},
                Text(kOwnPlaceUnknown) + ", and the installed module's place is no absolute path: \"" +
                    installed.string() + "\"",
                true};
    return {installed, {}, true};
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
