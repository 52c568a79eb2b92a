#include "mail/network.h"

#include "mail/curl_library.h"

#include <dlfcn.h>

namespace morvane {
namespace {

// libcurl's ABI name, unchanged since libcurl 7.16.
const char* libraryFile = "libcurl.so.4";

enum class Loading { NotTried, Loaded, Failed };

Loading loading = Loading::NotTried;
CurlLibrary library{};
bool started = false;     // StartNetwork ran, StopNetwork not yet
bool initialised = false; // the started layer's curl_global_init succeeded
bool initFailed = false;  // ... or failed, which is not tried again

template <typename Function> bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

bool Load() {
    // RTLD_LOCAL: none of libcurl's libraries become visible to the rest of
    // the program, which reaches libcurl only through the table.
    void* handle = dlopen(libraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    CurlLibrary& l = library;
    const bool complete = Resolve(handle, "curl_global_init", l.globalInit) &&
                          Resolve(handle, "curl_global_cleanup", l.globalCleanup) &&
                          Resolve(handle, "curl_easy_init", l.easyInit) &&
                          Resolve(handle, "curl_easy_cleanup", l.easyCleanup) &&
                          Resolve(handle, "curl_easy_setopt", l.easySetopt) &&
                          Resolve(handle, "curl_easy_getinfo", l.easyGetinfo) &&
                          Resolve(handle, "curl_multi_init", l.multiInit) &&
                          Resolve(handle, "curl_multi_cleanup", l.multiCleanup) &&
                          Resolve(handle, "curl_multi_add_handle", l.multiAddHandle) &&
                          Resolve(handle, "curl_multi_remove_handle", l.multiRemoveHandle) &&
                          Resolve(handle, "curl_multi_perform", l.multiPerform) &&
                          Resolve(handle, "curl_multi_poll", l.multiPoll) &&
                          Resolve(handle, "curl_multi_info_read", l.multiInfoRead) &&
                          Resolve(handle, "curl_slist_append", l.slistAppend) &&
                          Resolve(handle, "curl_slist_free_all", l.slistFreeAll);
    // An older libcurl without one of them is no libcurl for this program.
    // The handle stays open either way: a library with TLS behind it is not
    // safely unloaded.
    return complete;
}

} // namespace

const CurlLibrary* Curl() {
    if (loading == Loading::NotTried)
        loading = Load() ? Loading::Loaded : Loading::Failed;
    if (loading != Loading::Loaded)
        return nullptr;
    if (started && !initialised) {
        if (!initFailed)
            initialised = library.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        initFailed = !initialised;
        if (initFailed)
            return nullptr;
    }
    return &library;
}

void SetCurlLibraryFile(const char* file) {
    if (loading == Loading::NotTried)
        libraryFile = file;
}

const CurlLibrary* LoadedCurl() {
    return loading == Loading::Loaded ? &library : nullptr;
}

void StartNetwork() {
    started = true;
    // Already loaded (a connection made before the start): initialise now,
    // as a start-up that loaded it would have.
    if (loading == Loading::Loaded)
        Curl();
}

void StopNetwork() {
    if (initialised)
        library.globalCleanup();
    started = false;
    initialised = false;
    initFailed = false;
}

bool IsNetworkLoaded() {
    return loading == Loading::Loaded;
}

} // namespace morvane
