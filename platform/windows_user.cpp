/*
 * Reads the user SID from process tokens, as text for this process or to compare it with another
 * process's user. Both ways go through UserOf, which returns the raw TOKEN_USER bytes, and SidIn,
 * which points into them. Failures give an empty string or false.
 */
#include "platform/windows_user.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace morvane {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The TOKEN_USER of the process's token, in a buffer of its own; empty when
// it cannot be read.
std::vector<unsigned char> UserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const Handle owned(token);
    DWORD size = 0;
    // Expected to fail: without a buffer it only reports the size needed, as SIDs vary in length.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<unsigned char> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// The SID lies inside the buffer, so the pointer lasts only as long as the buffer does; callers
// rule out an empty one first.
PSID SidIn(std::vector<unsigned char>& user) {
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

} // namespace

std::wstring ThisUserSid() {
    std::vector<unsigned char> user = UserOf(GetCurrentProcess());
    LPWSTR text = nullptr;
    if (user.empty() || !ConvertSidToStringSidW(SidIn(user), &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

bool ProcessRunsAsThisUser(unsigned long processId) {
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    std::vector<unsigned char> theirs = UserOf(process.get());
    std::vector<unsigned char> ours = UserOf(GetCurrentProcess());
    // A token that cannot be read counts as another user's.
    return !theirs.empty() && !ours.empty() && EqualSid(SidIn(theirs), SidIn(ours));
}

} // namespace morvane
