/*
 * Asks the shell for a known folder, creates a folder whose access list names only the current
 * user, and puts system error codes into words. MakePrivateFolder gets the user's SID from
 * ThisUserSid, writes the access list as text around it and returns SystemMessage's wording when
 * converting that text or creating the folder fails. No state is kept between calls.
 */
#include "platform/windows_folders.h"

#include "platform/windows_user.h"

#include <windows.h>

#include <sddl.h>

namespace morvane {

std::optional<std::filesystem::path> KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    // KF_FLAG_CREATE: a profile not used before may lack the folder.
    const HRESULT found = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(found) && path != nullptr)
        folder = std::filesystem::path(path);
    // Needed after a failure too; CoTaskMemFree ignores a null pointer.
    CoTaskMemFree(path);
    return folder;
}

std::wstring MakePrivateFolder(const std::filesystem::path& path) {
    const std::wstring user = ThisUserSid();
    if (user.empty())
        return L"Der Benutzer dieses Programms ist nicht zu ermitteln.";
    // Protected (P): nothing inherited; full access (FA) for the user alone,
    // passed on to every file (OI) and folder (CI) made inside.
    const std::wstring rights = L"D:P(A;OICI;FA;;;" + user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rights.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return SystemMessage(GetLastError());
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const BOOL made = CreateDirectoryW(path.c_str(), &attributes);
    // Read before LocalFree, which may overwrite the thread's last error.
    const DWORD error = made ? ERROR_SUCCESS : GetLastError();
    LocalFree(descriptor);
    // A plain file of that name also gives ERROR_ALREADY_EXISTS, so only a directory counts as
    // success.
    if (made || (error == ERROR_ALREADY_EXISTS && std::filesystem::is_directory(path)))
        return {};
    return SystemMessage(error);
}

std::wstring SystemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a system text the number itself is shown: code 5 would read "Fehler 5".
    std::wstring message = length > 0 ? std::wstring(text, length) : L"Fehler " + std::to_wstring(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

} // namespace morvane
