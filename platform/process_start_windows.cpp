#include "platform/process_start.h"

#include "platform/windows_user.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>

namespace morvane {

// No crash box that offers to send a report with the process's memory, and
// a process whose rights let other processes of the user (and everyone
// else) do no more than see that it runs, wait for it and end it: none may
// read or write its memory or start a thread in it, as password managers
// (KeePassXC) do it. The system and administrators keep what their
// privileges give them.
bool ForbidCoreDumps() {
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const std::wstring user = ThisUserSid();
    if (user.empty())
        return false;
    // SYNCHRONIZE, PROCESS_TERMINATE and PROCESS_QUERY_LIMITED_INFORMATION,
    // which QLockFile and a later start use to tell that the copy runs.
    const std::wstring rights = L"D:P(A;;0x101001;;;" + user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rights.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    const bool set = GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present &&
                     SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                                     DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, dacl, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}

// Windows has no file size limit of the process's own to meet.
void MeetFileSizeLimitAsError() {}

} // namespace morvane
