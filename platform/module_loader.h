// The program's own modules: code it loads when it is needed instead of
// linking it, so that the libraries behind it cost a start nothing (the
// transport, mail/transport.h; the socket between copies,
// instance_channel.h). Where a module lies, and loading it.
//
// The modules lie in one folder at a path relative to the program's folder
// that the build fixes, the same in the build tree and installed. The
// program's folder comes from the kernel (ProgramFile); a program that
// cannot tell where its own file lies (no /proc) takes its modules from
// where the installation puts them, and never from a path relative to the
// working folder: whoever chose that folder would choose the code that runs.
//
// A module is loaded with QLibrary, every symbol it needs resolved at once
// (one that is missing fails the load, not a later call) and none of its
// libraries made visible to the rest of the program, which reaches it only
// through its one entry. Once loaded, a module stays in memory for the rest
// of the run: a library with TLS or Qt Network behind it is not safely
// unloaded. A failure is never shown here: it comes back with the loader's
// reason, for the caller to report the ordinary way.
//
// Where modules cannot be loaded (a program linked statically), a caller
// links the module's code in and calls its entry where it would have called
// the loaded one; each caller keeps that in one function of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

// Where the module `fileName` ("morvane-transport.so") lies for the program
// file `program`.
std::filesystem::path ModuleBesideProgram(std::string_view fileName, const std::filesystem::path& program);

// Where the installation puts the module `fileName`, an absolute path.
std::filesystem::path InstalledModule(std::string_view fileName);

// Where the program loads the module `fileName` from: beside its own file,
// or, when it cannot tell where that lies, `installed` if that is an
// absolute path. Otherwise no file, and the reason in `failure`.
struct ModulePlace {
    std::filesystem::path file;
    std::string failure;
    bool installed = false; // the program's own place is unknown
};
ModulePlace FindModule(std::string_view fileName, const std::filesystem::path& installed);
ModulePlace FindModule(std::string_view fileName);

// A module's entry, or the loader's reason why there is none.
struct LoadedModule {
    using Function = void (*)();
    Function entry = nullptr;
    std::string failure;

    // The entry as the function it is: the module's header says which.
    template <typename Entry> Entry EntryAs() const { return reinterpret_cast<Entry>(entry); }
};

// Loads the module at `file`, an absolute path, and finds its entry
// `entryName`. A relative path is refused, never looked up.
LoadedModule LoadModule(const std::filesystem::path& file, const char* entryName);

// Loads the module `fileName` from its place (FindModule) and finds its
// entry; the failure says where the module was looked for.
LoadedModule LoadProgramModule(std::string_view fileName, const char* entryName);

} // namespace morvane
