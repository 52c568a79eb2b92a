// What the send benchmarks share: the message they deliver, and the curl
// command-line tool as their yardstick, which sends the same requests as the
// program, one GET per recipient over one connection.
#pragma once

#include "storage/sender_profile.h"
#include "text/text_operations.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

// The message the send benchmarks deliver: a tribe-wide notice to
// "Spieler1;...;SpielerN" with umlauts and query characters to encode, from
// a profile with a two-line signature.
struct TribeNotice {
    SenderProfile profile{"4711", "geheim", "1", "Gru\xDF\r\nder Stammesrat"};
    Text recipients;
    Text subject;
    Text message;
};
TribeNotice MakeTribeNotice(int recipientCount);

// The request targets the program sends for this message, one per recipient,
// in order: the same bytes as its own requests.
std::vector<Text> RequestTargets(const Text& mailHost, const SenderProfile& profile, const Text& recipients,
                                 const Text& subject, const Text& message);

// Writes a curl config that sends the first `count` targets, one GET each,
// over one connection to 127.0.0.1:port, with Host as the only header, like
// the program's requests.
void WriteCurlConfig(const std::filesystem::path& path, const std::vector<Text>& targets, std::size_t count,
                     int port);

// Runs curl with `arguments` (the first is "curl"), its output thrown away.
// The processor time it used, in microseconds, or none when it did not
// exit 0.
std::optional<double> RunCurl(const std::vector<std::string>& arguments);

} // namespace morvane::bench
