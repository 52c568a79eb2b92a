// The scratch folders the test servers work in, and reading a file they
// wrote.
#pragma once

#include <filesystem>
#include <string>

namespace morvane::test_support {

// A new, empty folder under the system's temporary folder, named from
// `prefix`, that only its owner may enter; empty when none could be made.
std::filesystem::path MakeScratchFolder(const std::string& prefix);

// A file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

} // namespace morvane::test_support
