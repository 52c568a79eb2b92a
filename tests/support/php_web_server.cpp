/*
 * Reads back the log of the web server's requests: TakeRequests cuts each line at its spaces and
 * decodes the hex fields, so a value may itself hold spaces or line breaks.
 */
#include "tests/support/php_web_server.h"

#include "tests/support/scratch_files.h"

#include <fstream>
#include <sstream>

namespace morvane::test_support {
namespace {

namespace fs = std::filesystem;

std::string FromHex(std::string_view hex) {
    std::string bytes;
    // Two digits make one byte, so "E46e" gives E4 and 6E; a single digit left at the end is
    // dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::vector<std::string> SplitAtSpaces(const std::string& line) {
    // Starting with one piece keeps empty fields: "5 41  42" gives "5", "41", "" and "42", so an
    // empty value still counts towards the six.
    std::vector<std::string> pieces(1);
    for (char c : line) {
        if (c == ' ')
            pieces.emplace_back();
        else
            pieces.back().push_back(c);
    }
    return pieces;
}

} // namespace

MailServer LoopbackMailServer(int port, Transport* transport) {
    MailServer server;
    server.hostPrefix = "127.0.0.";
    server.hostSuffix = "";
    server.mailHost = kLoopbackMailHost;
    server.port = port;
    server.transport = transport;
    return server;
}

std::vector<LoggedMailRequest> PhpWebServer::TakeRequests() {
    const fs::path log = dir_ / "requests.log";
    std::istringstream lines(ReadFile(log));
    std::ofstream(log, std::ios::trunc);
    std::vector<LoggedMailRequest> requests;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = SplitAtSpaces(line);
        if (f.size() != 6)
            continue;
        requests.push_back(
            {std::stoi(f[0]), FromHex(f[1]), FromHex(f[2]), FromHex(f[3]), FromHex(f[4]), FromHex(f[5])});
    }
    return requests;
}

} // namespace morvane::test_support
