// The libcurl functions the program calls, defined here instead of linked
// from libcurl, so that libcurl is loaded at the first call rather than at
// start-up (network.h). Each forwards to the loaded library; when libcurl is
// not available, each answers as libcurl does when it cannot make a handle or
// has none to act on, so a connection attempt fails the ordinary way.

// The type-checking macros of curl.h would turn the definitions below into
// calls.
#define CURL_DISABLE_TYPECHECK
#include "mail/curl_library.h"

#include <cstdarg>

using morvane::Curl;
using morvane::LoadedCurl;

extern "C" {

CURLcode curl_global_init(long flags) {
    const auto* curl = Curl();
    return curl ? curl->globalInit(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup() {
    if (const auto* curl = LoadedCurl())
        curl->globalCleanup();
}

CURL* curl_easy_init() {
    const auto* curl = Curl();
    return curl ? curl->easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    if (const auto* curl = LoadedCurl())
        curl->easyCleanup(handle);
}

// The option's number says the type of its one argument (curl.h's
// CURLOPTTYPE ranges); it is read as that type and passed on as such.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const auto* curl = Curl();
    if (!curl)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = curl->easySetopt(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = curl->easySetopt(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = curl->easySetopt(handle, option, va_arg(arguments, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = curl->easySetopt(handle, option, va_arg(arguments, curl_off_t));
    else
        result = curl->easySetopt(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

// Every CURLINFO takes a pointer to where the value goes.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const auto* curl = Curl();
    if (!curl)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    const CURLcode result = curl->easyGetinfo(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLM* curl_multi_init() {
    const auto* curl = Curl();
    return curl ? curl->multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const auto* curl = LoadedCurl();
    return curl ? curl->multiCleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const auto* curl = Curl();
    return curl ? curl->multiAddHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const auto* curl = LoadedCurl();
    return curl ? curl->multiRemoveHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto* curl = Curl();
    return curl ? curl->multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned extraCount, int timeoutMs, int* ready) {
    const auto* curl = Curl();
    return curl ? curl->multiPoll(multi, extra, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const auto* curl = Curl();
    if (!curl) {
        if (queued)
            *queued = 0;
        return nullptr;
    }
    return curl->multiInfoRead(multi, queued);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const auto* curl = Curl();
    return curl ? curl->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const auto* curl = LoadedCurl())
        curl->slistFreeAll(list);
}

} // extern "C"
