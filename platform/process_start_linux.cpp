#include "platform/process_start.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

namespace morvane {

bool ForbidCoreDumps() {
    // A core size of 0 also makes systemd-coredump and apport keep nothing;
    // not dumpable also closes /proc/<pid>/mem and ptrace to the user's
    // other processes.
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

void MeetFileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace morvane
