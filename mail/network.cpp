#include "mail/network.h"

#include <curl/curl.h>

namespace morvane {
namespace {

bool started = false;

} // namespace

bool StartNetwork() {
    if (!started)
        started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

void StopNetwork() {
    if (started)
        curl_global_cleanup();
    started = false;
}

} // namespace morvane
