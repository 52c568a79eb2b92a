// The program's transport module as the program loads it: the build puts it
// where the program looks, starting the network layer leaves it and libcurl
// out of memory, the module brings libcurl along and carries a request, and
// a module that is missing or is no transport makes every connection fail
// the ordinary way, before anything goes out; and a program that cannot tell
// where its own file lies never loads a module from the working folder.
//
// This test program links no libcurl of its own. The checks about loading
// run in a fresh process of it (a death test in the "threadsafe" style runs
// the program again for it): once loaded, a module stays in memory.
#include "mail/network.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "mail/transport.h"
#include "mail/transport_module_file.h"
#include "platform/program_file.h"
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
#include <optional>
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

// Plays a system without /proc, or one whose lookup gives a relative path,
// for as long as it lives.
class ProgramFileAnswer {
  public:
    explicit ProgramFileAnswer(ProgramFileLookup lookup) : replaced_(SetProgramFileLookup(lookup)) {}
    ~ProgramFileAnswer() { SetProgramFileLookup(replaced_); }
    ProgramFileAnswer(const ProgramFileAnswer&) = delete;
    ProgramFileAnswer& operator=(const ProgramFileAnswer&) = delete;

  private:
    ProgramFileLookup replaced_;
};

std::optional<fs::path> NoProc() {
    return std::nullopt;
}

// What argv[0] gives for a program started from the folder it lies in.
std::optional<fs::path> RelativeAnswer() {
    return fs::path("morvane-messenger");
}

std::optional<fs::path> EmptyAnswer() {
    return fs::path();
}

// The module's place is beside the program or where the installation puts
// it, and never a path the working folder completes.
TEST(TransportModule, LiesBesideTheProgramOrWhereItIsInstalledNeverInTheWorkingFolder) {
    const fs::path installed = "/opt/morvane/lib/morvane-transport.so";
    const std::optional<fs::path> program = ProgramFileFromSystem();
    ASSERT_TRUE(program && program->is_absolute());
    const struct {
        const char* name;
        ProgramFileLookup lookup;
        fs::path installed;
        fs::path expected; // empty: no module to be had
    } cases[] = {
        {"from the kernel", ProgramFileFromSystem, installed, TransportModuleFile(*program)},
        {"no /proc", NoProc, installed, installed},
        {"a relative answer", RelativeAnswer, installed, installed},
        {"an empty answer", EmptyAnswer, installed, installed},
        {"no /proc, a relative installed place", NoProc, "lib/morvane-transport.so", {}},
        {"no /proc, no installed place", NoProc, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFileAnswer answer(c.lookup);
        const TransportModulePlace place = ProgramTransportModule(c.installed);
        EXPECT_EQ(place.file, c.expected);
        EXPECT_EQ(place.failure.empty(), !c.expected.empty()) << place.failure;
    }
    EXPECT_TRUE(InstalledTransportModuleFile().is_absolute()) << InstalledTransportModuleFile();
    EXPECT_EQ(InstalledTransportModuleFile().filename(), fs::path(MORVANE_TRANSPORT_MODULE_FILE).filename());
}

// Without /proc, a module planted where the program's place relative to the
// working folder would lead is never loaded; the send tries the installed
// module, and with that missing fails as for a server out of reach, saying
// why in the details.
TEST(TransportModule, WithoutProcAModuleInTheWorkingFolderNeverRuns) {
    if (fs::exists(InstalledTransportModuleFile()))
        GTEST_SKIP() << "the program is installed on this machine: " << InstalledTransportModuleFile();
    ExpectInFreshProcess([] {
        const ProgramFileAnswer answer(NoProc);
        const fs::path root = fs::temp_directory_path() / ("morvane-planted-" + std::to_string(getpid()));
        const fs::path work = root / "daten";
        fs::create_directories(work);
        fs::current_path(work);
        // Where the module would lie for a program found at "": the place
        // the old lookup ended up at without /proc.
        const fs::path planted = fs::absolute(TransportModuleFile(""));
        fs::create_directories(planted.parent_path());
        fs::copy_file(MORVANE_TRANSPORT_MODULE_FILE, planted);

        ScriptedHttpServer server(Delivered);
        REQUIRE(server.Port() != 0);
        StartNetwork();
        RecordingObserver observer;
        const SendOutcome outcome =
            SendAsTester(LoopbackMailServer(server.Port(), nullptr), "Anna", observer);
        const bool plantedRan = InMemory(planted.c_str());
        fs::current_path(root.parent_path());
        fs::remove_all(root);
        REQUIRE(!plantedRan);
        REQUIRE(outcome.message == kServerUnreachableText);
        REQUIRE(outcome.reason.find("/proc/self/exe") != std::string::npos);
        REQUIRE(outcome.reason.find(InstalledTransportModuleFile().string()) != std::string::npos);
        REQUIRE(!server.WaitForConnections(1, 200ms));
        StopNetwork();
        return true;
    });
}

} // namespace
} // namespace morvane
