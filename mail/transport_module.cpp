// The entry of the program's transport module (morvane-transport.so): the
// only symbol it exports, looked up by name when the first send loads it.
#include "mail/curl_transport.h"

extern "C" __attribute__((visibility("default"))) morvane::Transport* morvane_transport_1() {
    return &morvane::CurlTransport();
}
