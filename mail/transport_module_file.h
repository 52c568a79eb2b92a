// Where the program's transport module lies and loading it, where the
// transport is a module (Linux; network.h says why): the first connection
// loads it from its fixed place beside the program (TransportModuleFile). A
// program that cannot tell where its own file lies (no /proc) takes the
// module from where the installation puts it, and never from a path
// relative to the working folder: whoever chose that folder would choose the
// code that runs (platform/module_loader.h finds and loads it).
#pragma once

#include "mail/transport.h"
#include "platform/module_loader.h"
#include "text/text_operations.h"

#include <filesystem>

namespace morvane {

// Where the module lies for the program file `program`: in the modules'
// folder, at a path relative to the program's folder that the build fixes,
// the same in the build tree and in the installed tree.
std::filesystem::path TransportModuleFile(const std::filesystem::path& program);

// Where the installation puts the module, fixed by the build.
std::filesystem::path InstalledTransportModuleFile();

// Where the program loads its module from: beside its own file (ProgramFile,
// TransportModuleFile), or, when it cannot tell where that lies, `installed`
// if that is an absolute path. Otherwise no file, and the reason in
// `failure`.
using TransportModulePlace = ModulePlace;
TransportModulePlace
ProgramTransportModule(const std::filesystem::path& installed = InstalledTransportModuleFile());

// The transport of the module `file`, loading the module if it is not in
// memory yet (it stays there: a library with TLS behind it is not safely
// unloaded). Null when the file is missing, is not a module or has no entry
// of this version, with the loader's reason in `failure`.
struct LoadedTransport {
    Transport* transport = nullptr;
    Text failure;
};
LoadedTransport LoadTransportModule(const std::filesystem::path& file);

} // namespace morvane
