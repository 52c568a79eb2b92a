// What the tests need of the system they run on, where Linux and Windows
// (under Wine) differ: a test of something Windows has not skips there, with
// the reason, instead of testing nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace morvane::test_support {

// The tests run as Windows programs (under Wine).
inline constexpr bool kOnWindows = MORVANE_TEST_ON_WINDOWS;

// Root writes where permissions forbid it; on Windows nobody is root.
bool RunsAsRoot();

// The file's rights let its owner alone read and write it: on Linux its
// mode is 0600. On Windows a file has the rights of its folder (the Start
// menu's data folder admits its user alone), which a test's temporary
// folder does not: there it only says the file is there.
bool OwnerOnly(const std::filesystem::path& file);

// What a file is, whatever its name: its inode on Linux, its file index on
// Windows; 0 when it cannot be looked at.
std::uint64_t FileIdentity(const std::filesystem::path& file);

// Makes a named pipe (FIFO) at `path`; false where the system has none in a
// folder (Windows).
bool MakePipe(const std::filesystem::path& path);

// Opens the pipe for writing and closes it again, so that a reader waiting
// for a writer goes on.
void TouchPipe(const std::filesystem::path& path);

} // namespace morvane::test_support
