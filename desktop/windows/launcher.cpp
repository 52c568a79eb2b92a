// Starts Morvane Messenger from the Start menu.
//
// The program keeps its profile and mail groups in the folder it is started
// in. The Start menu would start it in whatever folder the shortcut names,
// the same for every user of the computer, so the shortcut starts this
// launcher instead: it makes the user's data folder
// <application data>\Morvane Messenger (the roaming application data folder,
// as Windows names it for this user, not as the APPDATA variable says), with
// rights for this user alone, and starts the program there, beside this
// launcher. It waits for the program and ends with its exit code. Started
// any other way, the program keeps using the folder it was started in.
//
// The launcher takes no arguments and reads no environment variable: the
// data folder is the system's answer for this user, the program the one
// beside the launcher's own file.
#include "platform/program_file.h"
#include "platform/windows_folders.h"

#include <windows.h>

#include <string>

namespace {

int Refuse(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), L"Morvane Messenger", MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace morvane;
    const std::optional<std::filesystem::path> data = KnownFolder(FOLDERID_RoamingAppData);
    const std::optional<std::filesystem::path> self = ProgramFile();
    if (!data || !self)
        return Refuse(L"Morvane Messenger findet den Ordner für seine Dateien nicht.");
    const std::filesystem::path folder = *data / L"Morvane Messenger";
    if (const std::wstring failure = MakePrivateFolder(folder); !failure.empty())
        return Refuse(L"Morvane Messenger kann seinen Ordner " + folder.wstring() + L" nicht anlegen:\n" +
                      failure);
    const std::filesystem::path program = self->parent_path() / L"morvane-messenger.exe";
    // The shortcut's way to show the window (normal, maximized) passes on.
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    startup.cb = sizeof startup;
    startup.lpReserved = nullptr;
    startup.lpTitle = nullptr;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started))
        return Refuse(L"Morvane Messenger kann nicht gestartet werden (" + program.wstring() + L"):\n" +
                      SystemMessage(GetLastError()));
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    CloseHandle(started.hProcess);
    return static_cast<int>(exitCode);
}
