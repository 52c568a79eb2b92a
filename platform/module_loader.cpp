/*
 * Turns a module's file name into a path and then into a callable entry. LoadProgramModule goes
 * the whole way: FindModule settles on one place, LoadModule opens the file there and resolves the
 * entry. A failure travels back as text, marked by an empty path or a null entry, and no state is
 * kept here between calls.
 */
#include "platform/module_loader.h"

#include "platform/program_file.h"

#include <QFile>
#include <QLibrary>

#include <optional>
#include <system_error>

namespace morvane {
namespace {

constexpr const char* kOwnPlaceUnknown =
    "the program cannot tell where its own file lies (no /proc/self/exe)";

} // namespace

// The ".." steps are folded in the text alone, without asking the disk: with a module folder of
// "../lib", /opt/m/bin/prog gives /opt/m/lib/<fileName>.
std::filesystem::path ModuleBesideProgram(std::string_view fileName, const std::filesystem::path& program) {
    return (program.parent_path() / MORVANE_MODULE_DIR_FROM_PROGRAM / fileName).lexically_normal();
}

std::filesystem::path InstalledModule(std::string_view fileName) {
    return std::filesystem::path(MORVANE_MODULE_DIR_INSTALLED) / fileName;
}

// Whether the file exists is not asked here, so a module missing beside a known program fails in
// LoadModule and never falls back to the installed one.
ModulePlace FindModule(std::string_view fileName, const std::filesystem::path& installed) {
    if (const std::optional<std::filesystem::path> program = ProgramFile())
        return {ModuleBesideProgram(fileName, *program), {}, false};
    if (!installed.is_absolute())
        return {{},
                std::string(kOwnPlaceUnknown) + ", and the installed module's place is no absolute path: \"" +
                    installed.string() + "\"",
                true};
    return {installed, {}, true};
}

ModulePlace FindModule(std::string_view fileName) {
    return FindModule(fileName, InstalledModule(fileName));
}

LoadedModule LoadModule(const std::filesystem::path& file, const char* entryName) {
    if (!file.is_absolute())
        return {nullptr, "the module's place is no absolute path: \"" + file.string() + "\""};
    // Where the file is missing, QLibrary goes on to try other names for it
    // ("lib" before it), and its reason would name the last of them.
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return {nullptr, file.string() + ": no such file"};
    // The object goes, the module stays: QLibrary unloads only when told to.
    QLibrary module(QFile::decodeName(file.c_str()));
    // Set before load(), which applies them; the entry returned below stays valid only because the
    // module is not unloaded.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!module.load())
        return {nullptr, module.errorString().toStdString()};
    const LoadedModule::Function entry = module.resolve(entryName);
    if (entry == nullptr)
        return {nullptr, file.string() + " has no " + entryName};
    return {entry, {}};
}

LoadedModule LoadProgramModule(std::string_view fileName, const char* entryName) {
    const ModulePlace place = FindModule(fileName);
    if (place.file.empty())
        return {nullptr, place.failure};
    LoadedModule loaded = LoadModule(place.file, entryName);
    // Only here is the unknown place part of the cause, so the reason names both.
    if (loaded.entry == nullptr && place.installed)
        loaded.failure =
            std::string(kOwnPlaceUnknown) + ", and the installed module fails: " + loaded.failure;
    return loaded;
}

} // namespace morvane
