// The program's transport from its module, loaded at the first connection.
#include "mail/program_transport.h"
#include "mail/transport_module_file.h"

namespace morvane {
namespace {

// The program's module once loaded; it is never unloaded.
Transport* programTransport = nullptr;

LoadedTransport TransportOf(const LoadedModule& module) {
    // Must come before the call below, which goes through this pointer; the loader's own reason is
    // passed on.
    if (module.entry == nullptr)
        return {nullptr, module.failure};
    Transport* transport = module.EntryAs<TransportEntry>()();
    if (transport == nullptr)
        return {nullptr, Text("the transport module's ") + kTransportEntryName + " gives no transport"};
    return {transport, {}};
}

} // namespace

Transport* ProgramTransport(Text& failure) {
    // A repeated call ends here and leaves `failure` as the caller passed it.
    if (programTransport != nullptr)
        return programTransport;
    LoadedTransport loaded =
        TransportOf(LoadProgramModule(MORVANE_TRANSPORT_MODULE_FILE_NAME, kTransportEntryName));
    // After a failed load this stays null, so the next call tries the module again instead of
    // remembering the failure.
    programTransport = loaded.transport;
    failure = std::move(loaded.failure);
    return programTransport;
}

// Never loads anything, so StopNetwork does not bring the module in merely to stop it.
Transport* ObtainedProgramTransport() {
    return programTransport;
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

// Leaves programTransport alone: a transport loaded this way is not the one
// ObtainedProgramTransport reports, and each call asks the loader anew.
LoadedTransport LoadTransportModule(const std::filesystem::path& file) {
    return TransportOf(LoadModule(file, kTransportEntryName));
}

} // namespace morvane
