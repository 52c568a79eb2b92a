// The PHP web server for the Windows tests under Wine: lighttpd and php-cgi
// are Linux programs, so web_server_fixture.sh starts a few of them on the
// Linux side before the tests (a CTest fixture), each in a slot folder of
// its own with its port in a file. A PhpWebServer takes a free slot for its
// lifetime (a file held open without sharing is Windows' lock) and starts
// with its log of requests emptied, as a new server would.
#include "tests/support/php_web_server.h"

#include "tests/support/scratch_files.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace morvane::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kSlots = MORVANE_WEB_FIXTURE_SLOTS;
constexpr auto kWaitForASlot = 20s;

HANDLE TakeSlot(const fs::path& folder) {
    return CreateFileW((folder / L"taken").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

PhpWebServer::PhpWebServer() {
    if (!Start())
        Stop();
}

PhpWebServer::PhpWebServer(const ServerCertificate&) {
    error_ = "no TLS web server for the tests under Wine, whose TLS accepts what Windows would refuse";
}

PhpWebServer::~PhpWebServer() {
    Stop();
}

bool PhpWebServer::Start() {
    const fs::path fixture = MORVANE_WEB_FIXTURE_DIR;
    const auto end = std::chrono::steady_clock::now() + kWaitForASlot;
    while (std::chrono::steady_clock::now() < end) {
        for (int slot = 0; slot < kSlots; ++slot) {
            const fs::path folder = fixture / ("slot-" + std::to_string(slot));
            const HANDLE taken = TakeSlot(folder);
            if (taken == INVALID_HANDLE_VALUE)
                continue;
            slot_ = reinterpret_cast<std::intptr_t>(taken);
            dir_ = folder;
            port_ = std::atoi(ReadFile(folder / "port").c_str());
            if (port_ <= 0) {
                error_ =
                    "the web server fixture (web_server_fixture.sh) did not start slot " + folder.string();
                return false;
            }
            std::ofstream(dir_ / "requests.log", std::ios::trunc);
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    error_ = "no web server of the fixture in " + fixture.string() +
             " came free (is the fixture running? ctest starts it with the tests that need it)";
    return false;
}

void PhpWebServer::Stop() {
    if (slot_ != 0)
        CloseHandle(reinterpret_cast<HANDLE>(slot_));
    slot_ = 0;
}

} // namespace morvane::test_support
