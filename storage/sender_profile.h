// The sender's identity, one instance for the whole run (owned by the shell).
#pragma once

#include "text/text_operations.h"

namespace morvane {

struct SenderProfile {
    Text userId;       // numeric user ID of the game account
    Text password;     // kept as typed; only its digest is ever sent
    Text serverNumber; // game server number, as stored (the dialog takes one to three digits)
    Text signature;    // may span lines, joined by CR LF
};

} // namespace morvane
