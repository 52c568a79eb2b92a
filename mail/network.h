// The network layer the send transaction uses: libcurl, with the TLS,
// name-lookup and authentication libraries it brings along.
//
// The program starts the layer when it starts and stops it when it ends, but
// libcurl itself is loaded, and its global initialisation run, only when the
// first connection needs it. Loaded at start-up, libcurl with OpenSSL,
// GnuTLS, Kerberos and LDAP behind it adds about 7 MiB and some tens of
// milliseconds to every start, and most runs of the program send nothing.
// So the program does not link libcurl: curl_entry_points.cpp defines the
// libcurl functions the program calls, and the first call of any of them
// loads the library (curl_library.h).
//
// A failure to load or initialise libcurl is not reported here: every
// connection attempt then fails, and the send says so.
#pragma once

namespace morvane {

// Starts the layer: from now on, loading libcurl also runs its global
// initialisation, and if it is loaded already that runs now. Its outcome
// shows at the first connection.
void StartNetwork();

// Stops the layer: libcurl's global state is cleaned up when StartNetwork's
// initialisation ran and succeeded; otherwise there is nothing to stop.
void StopNetwork();

// True once libcurl is in memory (some connection needed it).
bool IsNetworkLoaded();

} // namespace morvane
