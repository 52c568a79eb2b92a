// The sender's identity, one instance for the whole run (owned by the shell).
#pragma once

#include "platform/text_operations.h"

namespace morvane {

struct SenderProfile {
    Text userId;       // numeric user ID of the game account
    Text password;     // kept as typed; only its digest is ever sent
    Text serverNumber; // game server number, one character as the dialog keeps it
    Text signature;    // may span lines, joined by CR LF
};

} // namespace morvane
