// Where the running program's own file lies, for the files the program keeps
// beside it (its modules, the dictionary on Windows). The answer comes from
// the system (/proc/self/exe on Linux, GetModuleFileNameW on Windows), never
// from the working folder, argv[0] or the environment, which whoever starts
// the program chooses. Without /proc (a sandbox, a chroot) there is no
// answer, and the caller must look elsewhere, never relative to the working
// folder.
//
// A test may put a lookup of its own in place, to play such a system.
#pragma once

#include <filesystem>
#include <optional>

namespace morvane {

// The program's file, an absolute path; none when it cannot be told. A
// lookup that answers with a relative path counts as no answer.
std::optional<std::filesystem::path> ProgramFile();

// Asks the system (program_file_<system>.cpp): the lookup ProgramFile uses
// unless replaced.
std::optional<std::filesystem::path> ProgramFileFromSystem();

using ProgramFileLookup = std::optional<std::filesystem::path> (*)();

// Makes ProgramFile ask `lookup`; returns the lookup it replaces. Not for
// use while another thread may ask ProgramFile.
ProgramFileLookup SetProgramFileLookup(ProgramFileLookup lookup);

} // namespace morvane
