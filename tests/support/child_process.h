// Helper programs the test servers start (lighttpd, php-cgi, openssl) on
// Linux.
#pragma once

#include "tests/support/scratch_files.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace morvane::test_support {

// Starts `args` (the program's full path first) with the environment plus
// `extraEnvironment`, its output going to `output`; no shell is involved.
// The child gets SIGTERM should the test process die first, so no server
// outlives a crashed test. A negative pid when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
            const std::filesystem::path& output);

// Starts `args` as above and waits for its end: true when it exited with 0.
bool RunToEnd(const std::vector<std::string>& args, const std::filesystem::path& output);

} // namespace morvane::test_support
