// A name lookup that hangs, for one test of the send path: preloaded into
// that test's process, getaddrinfo takes 20 s for every host name ending in
// ".hangs.invalid" and then fails as a lookup fails whose name server never
// answers. Every other name goes to the C library's own getaddrinfo.
#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <string_view>
#include <thread>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    constexpr std::string_view kHangingSuffix = ".hangs.invalid";
    const std::string_view name = node != nullptr ? node : "";
    if (name.size() > kHangingSuffix.size() &&
        name.substr(name.size() - kHangingSuffix.size()) == kHangingSuffix) {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next != nullptr ? next(node, service, hints, result) : EAI_SYSTEM;
}
