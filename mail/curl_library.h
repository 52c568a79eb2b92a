// libcurl's functions as the network layer loads them (network.h), for the
// entry points that stand in for them (curl_entry_points.cpp). Private to
// mail/.
//
// A libcurl function the program starts to call needs a pointer here and an
// entry point there; until it has both, the program does not link.
#pragma once

#include <curl/curl.h>

namespace morvane {

struct CurlLibrary {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_global_cleanup) globalCleanup;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_multi_init) multiInit;
    decltype(&::curl_multi_cleanup) multiCleanup;
    decltype(&::curl_multi_add_handle) multiAddHandle;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle;
    decltype(&::curl_multi_perform) multiPerform;
    decltype(&::curl_multi_poll) multiPoll;
    decltype(&::curl_multi_info_read) multiInfoRead;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
};

// The loaded library, loading it on the first call (and, once the network
// layer is started, initialising it). Null when libcurl cannot be loaded, or
// the started layer's initialisation failed: the caller then answers as
// libcurl does when it runs out of resources.
const CurlLibrary* Curl();

// The file Curl() loads, by default libcurl's ABI name "libcurl.so.4". Only
// before the first load; tests name a missing file to see every connection
// fail the ordinary way.
void SetCurlLibraryFile(const char* file);

// The library if it is loaded, initialised or not, without loading it: for
// releasing what an earlier call made.
const CurlLibrary* LoadedCurl();

} // namespace morvane
