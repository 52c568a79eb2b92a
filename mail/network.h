// The network layer the send transaction uses: the program's transport
// module, which links libcurl with the TLS, name-lookup and authentication
// libraries it brings along.
//
// Loaded at start-up, libcurl with OpenSSL, GnuTLS, Kerberos and LDAP behind
// it adds about 7 MiB and some tens of milliseconds to every start, and most
// runs of the program send nothing. So the program does not link libcurl:
// libcurl's side of the send lives in a module of the program's own
// (transport.h), which the first connection loads from its fixed place
// beside the program (TransportModuleFile) and starts. A program that cannot
// tell where its own file lies (no /proc) takes the module from where the
// installation puts it, and never from a path relative to the working
// folder: whoever chose that folder would choose the code that runs
// (platform/module_loader.h finds and loads it).
//
// A module that is missing or cannot be loaded is not reported here: every
// connection attempt then fails the ordinary way ("Der Server kann zur Zeit
// nicht angesprochen werden."), with the loader's reason for the details.
#pragma once

#include "mail/mail_connection.h"
#include "mail/mail_server.h"
#include "platform/module_loader.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace morvane {

class Transport;

// Starts the layer. Nothing is loaded yet; the first connection loads the
// module and sets up libcurl. Removes SSLKEYLOGFILE from the environment, so
// that no TLS session key of the program ever reaches a file.
void StartNetwork();

// Stops the layer: libcurl's global state is released if a connection set
// it up; otherwise there is nothing to stop. The module stays in memory.
void StopNetwork();

// A connection object for one send, over server.transport or, when that is
// null, the program's module (loaded and started here on first use). Null
// when there is no transport to be had, with the reason in `failure`.
struct OpenedConnection {
    std::unique_ptr<MailConnection> connection;
    Text failure;
};
OpenedConnection OpenMailConnection(const MailServer& server, std::string_view connectionHost);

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
