// The network layer loads libcurl when the first connection needs it, not
// when the program starts the layer: a started layer leaves libcurl out of
// memory, the first transfer loads it and works as ever, each kind of option
// reaches libcurl unchanged, and a libcurl that cannot be loaded makes every
// connection fail before anything goes out.
//
// The checks about loading run in a fresh process of this test program (a
// death test in the "threadsafe" style runs the program again for it): once
// a process has connected, libcurl stays loaded.
#include "mail/curl_library.h"
#include "mail/network.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test_support::ContentLengthReply;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

// Asks the dynamic loader, not the network layer, whether libcurl is in
// this process's memory.
bool LibcurlInMemory() {
    void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// In a check run in a fresh process: says which condition failed, on the
// standard error that the test shows, and ends the check.
#define REQUIRE(condition)                                                                                   \
    if (!(condition)) {                                                                                      \
        std::fprintf(stderr, "failed: %s\n", #condition);                                                    \
        return false;                                                                                        \
    }

void ExpectInFreshProcess(const std::function<bool()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

struct Fetched {
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// One GET of 127.0.0.1:port through libcurl's multi interface, as the send
// does, with `configure` setting further options; at most 10 s.
Fetched Fetch(int port, const std::function<void(CURL*)>& configure = {}) {
    Fetched fetched;
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    if (multi == nullptr || easy == nullptr) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        return fetched;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/send_mail.php";
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10'000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &fetched.body);
    if (configure)
        configure(easy);
    curl_multi_add_handle(multi, easy);
    for (bool done = false; !done;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE) {
                fetched.result = message->data.result;
                done = true;
            }
        if (!done)
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return fetched;
}

ScriptedReply Delivered(int) {
    return {{ContentLengthReply("OK\r\nNachricht erfolgreich versendet")}};
}

TEST(Network, StartingItLeavesLibcurlUnloaded) {
    ExpectInFreshProcess([] {
        StartNetwork();
        REQUIRE(!LibcurlInMemory());
        REQUIRE(!IsNetworkLoaded());
        StopNetwork();
        REQUIRE(!LibcurlInMemory());
        return true;
    });
}

TEST(Network, TheFirstConnectionLoadsLibcurlAndGoesThrough) {
    ExpectInFreshProcess([] {
        ScriptedHttpServer server(Delivered);
        REQUIRE(server.Port() != 0);
        StartNetwork();
        const Fetched fetched = Fetch(server.Port());
        REQUIRE(fetched.result == CURLE_OK);
        REQUIRE(fetched.status == 200);
        REQUIRE(fetched.body == "OK\r\nNachricht erfolgreich versendet");
        REQUIRE(LibcurlInMemory());
        REQUIRE(IsNetworkLoaded());
        StopNetwork();
        return true;
    });
}

// libcurl reads an option's value by the option's type; the stand-in
// functions must pass a long, a pointer, a function and a 64-bit size each
// as what it is.
TEST(Network, EveryKindOfOptionReachesLibcurl) {
    ScriptedHttpServer server(Delivered);
    ASSERT_NE(server.Port(), 0);
    StartNetwork();

    // A 64-bit size: a limit below the reply's length stops the transfer.
    const Fetched limited = Fetch(server.Port(), [](CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(5));
    });
    EXPECT_EQ(limited.result, CURLE_FILESIZE_EXCEEDED);
    const Fetched roomy = Fetch(server.Port(), [](CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1) << 40);
    });
    EXPECT_EQ(roomy.result, CURLE_OK);
    // A function and a pointer (the body collected), and a pointer to fill.
    EXPECT_EQ(roomy.body, "OK\r\nNachricht erfolgreich versendet");
    EXPECT_EQ(roomy.status, 200);

    // A long: no body asked for turns the request into a HEAD.
    const Fetched head = Fetch(server.Port(), [](CURL* easy) { curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); });
    EXPECT_EQ(head.result, CURLE_OK);
    EXPECT_TRUE(head.body.empty());
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(server.Requests()[2].substr(0, 5), "HEAD ");
    StopNetwork();
}

TEST(Network, WithoutLibcurlEveryConnectionFailsBeforeAnythingGoesOut) {
    ExpectInFreshProcess([] {
        SetCurlLibraryFile("libcurl-not-installed.so.4");
        ScriptedHttpServer server(Delivered);
        REQUIRE(server.Port() != 0);
        StartNetwork();
        REQUIRE(curl_easy_init() == nullptr);
        REQUIRE(curl_multi_init() == nullptr);
        REQUIRE(curl_slist_append(nullptr, "Accept:") == nullptr);
        REQUIRE(Fetch(server.Port()).result != CURLE_OK);
        REQUIRE(!server.WaitForConnections(1, 200ms));
        REQUIRE(!IsNetworkLoaded());
        StopNetwork();
        return true;
    });
}

} // namespace
} // namespace morvane
