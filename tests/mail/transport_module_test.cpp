// The program's transport module as the program loads it: the build puts it
// where the program looks, starting the network layer leaves it and libcurl
// out of memory, the module brings libcurl along and carries a request, and
// a module that is missing or is no transport makes every connection fail
// the ordinary way, before anything goes out.
//
// This test program links no libcurl of its own. The checks about loading
// run in a fresh process of it (a death test in the "threadsafe" style runs
// the program again for it): once loaded, a module stays in memory.
#include "mail/network.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "mail/transport.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/fresh_process.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::ExpectInFreshProcess;
using test_support::LoopbackMailServer;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;

// Asks the dynamic loader whether a library is in this process's memory.
bool InMemory(const char* file) {
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

ScriptedReply Delivered(int) {
    return {{kSuccessReply}};
}

#ifdef MORVANE_PROGRAM_FILE
// Built and installed alike, the module lies where the program looks for it.
TEST(TransportModule, LiesWhereTheProgramLooksForIt) {
    const fs::path expected = TransportModuleFile(MORVANE_PROGRAM_FILE);
    ASSERT_TRUE(fs::exists(expected)) << expected;
    EXPECT_TRUE(fs::equivalent(expected, MORVANE_TRANSPORT_MODULE_FILE)) << expected;
}
#endif

TEST(TransportModule, StartingTheNetworkLoadsNothing) {
    ExpectInFreshProcess([] {
        StartNetwork();
        REQUIRE(!InMemory(MORVANE_TRANSPORT_MODULE_FILE));
        REQUIRE(!InMemory("libcurl.so.4"));
        StopNetwork();
        REQUIRE(!InMemory("libcurl.so.4"));
        return true;
    });
}

TEST(TransportModule, BringsLibcurlAlongAndCarriesARequest) {
    ExpectInFreshProcess([] {
        ScriptedHttpServer server(Delivered);
        REQUIRE(server.Port() != 0);
        StartNetwork();
        REQUIRE(!InMemory("libcurl.so.4"));
        const LoadedTransport loaded = LoadTransportModule(MORVANE_TRANSPORT_MODULE_FILE);
        REQUIRE(loaded.transport != nullptr);
        REQUIRE(loaded.failure.empty());
        REQUIRE(InMemory("libcurl.so.4"));

        RecordingObserver observer;
        const SendOutcome outcome =
            SendAsTester(LoopbackMailServer(server.Port(), loaded.transport), "Anna;Bert", observer);
        REQUIRE(outcome.message == kSuccessText);
        REQUIRE(ConfirmedCount(outcome) == 2);
        REQUIRE(server.Requests().size() == 2u);
        REQUIRE(server.Connections() == 1);
        loaded.transport->Stop();
        return true;
    });
}

// A test program has no module beside it, just as a program whose module is
// missing: the send fails as for a server out of reach, saying why in the
// details, and no connection is attempted.
TEST(TransportModule, MissingModuleMakesTheServerUnreachable) {
    ExpectInFreshProcess([] {
        ScriptedHttpServer server(Delivered);
        REQUIRE(server.Port() != 0);
        StartNetwork();
        RecordingObserver observer;
        const SendOutcome outcome =
            SendAsTester(LoopbackMailServer(server.Port(), nullptr), "Anna", observer);
        REQUIRE(outcome.message == kServerUnreachableText);
        REQUIRE(outcome.reason.find("morvane-transport") != std::string::npos);
        REQUIRE(outcome.replies.empty());
        REQUIRE(!server.WaitForConnections(1, 200ms));
        REQUIRE(!InMemory("libcurl.so.4"));
        StopNetwork();
        return true;
    });
}

TEST(TransportModule, AFileThatIsNoTransportIsRefused) {
    const fs::path notAModule =
        fs::temp_directory_path() / ("morvane-not-a-module-" + std::to_string(getpid()));
    std::ofstream(notAModule) << "not a shared object\n";
    struct Case {
        const char* name;
        fs::path file;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/morvane-transport.so"},
        {"not a shared object", notAModule},
        {"a module without the entry", MORVANE_MODULE_WITHOUT_ENTRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedTransport loaded = LoadTransportModule(c.file);
        EXPECT_EQ(loaded.transport, nullptr);
        EXPECT_FALSE(loaded.failure.empty());
    }
    fs::remove(notAModule);
}

} // namespace
} // namespace morvane
