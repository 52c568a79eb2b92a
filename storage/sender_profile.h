// The sender's identity, one instance for the whole run (owned by the shell).
#pragma once

#include "text/text_operations.h"

namespace morvane {

struct SenderProfile {
    Text userId;       // numeric user ID of the game account
    Text password;     // kept as typed; only its digest is ever sent
    Text serverNumber; // game server number, one character as the dialog keeps it
    Text signature;    // may span lines, joined by CR LF
};

// A server number that is empty or only spaces becomes "1", in memory only:
// the send and the profile dialog both fall back to the first server.
inline void DefaultServerNumber(SenderProfile& profile) {
    // assign() rather than `= "1"`: GCC 12 wrongly warns -Wrestrict on the
    // inlined literal assignment in optimised builds.
    if (TrimSpaces(profile.serverNumber).empty())
        profile.serverNumber.assign(1, '1');
}

} // namespace morvane
