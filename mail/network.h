// The network layer the send transaction uses, started once when the program
// starts and stopped when it ends. A failed start is not reported here: every
// later connection attempt then fails and the send says so.
#pragma once

namespace morvane {

// True when the layer started; only then does StopNetwork have work to do.
bool StartNetwork();
void StopNetwork();

} // namespace morvane
