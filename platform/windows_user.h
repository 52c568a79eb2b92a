// Who runs a process on Windows: the user's security identifier, for the
// names and rights that keep one user's copies of the program apart from
// another's. Windows only; private to platform/.
#pragma once

#include <string>

namespace morvane {

// This process's user as an SID string ("S-1-5-21-..."); empty when the
// system does not say.
std::wstring ThisUserSid();

// True when the process `processId` runs as this process's user.
bool ProcessRunsAsThisUser(unsigned long processId);

} // namespace morvane
