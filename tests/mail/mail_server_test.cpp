/*
 * Checks the address text built from a mail server's settings, with one parameterised test run
 * over a table. The host names are the same in each case, so differing results come from scheme
 * and port alone.
 */
#include "mail/mail_server.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvane {
namespace {

struct AddressCase {
    Scheme scheme;
    int port;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase; it names a failing case by its expected text.
void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.expected;
}

class ServerAddressTest : public testing::TestWithParam<AddressCase> {};

// The port shows only where it is not the scheme's own, and the connection
// host names the place of the server number.
TEST_P(ServerAddressTest, NamesSchemeHostPortAndConnectionHost) {
    MailServer server;
    server.hostPrefix = "welt";
    server.hostSuffix = ".spiel.example";
    server.mailHost = "www.spiel.example";
    server.scheme = GetParam().scheme;
    server.port = GetParam().port;
    EXPECT_EQ(ServerAddress(server), GetParam().expected);
}

// A default port is dropped only with its own scheme: 443 vanishes for Https but stays as ":443"
// for Http. The literals are split after \xFC because a hex escape takes in all hex digits that
// follow, and the b and e of "ber" are such digits.
INSTANTIATE_TEST_SUITE_P(Cases, ServerAddressTest,
                         testing::Values(AddressCase{Scheme::Http, 80,
                                                     "http://www.spiel.example \xFC"
                                                     "ber welt<Nr>.spiel.example"},
                                         AddressCase{Scheme::Https, 443,
                                                     "https://www.spiel.example \xFC"
                                                     "ber welt<Nr>.spiel.example"},
                                         AddressCase{Scheme::Https, 8443,
                                                     "https://www.spiel.example:8443 \xFC"
                                                     "ber welt<Nr>.spiel.example"},
                                         AddressCase{Scheme::Http, 443,
                                                     "http://www.spiel.example:443 \xFC"
                                                     "ber welt<Nr>.spiel.example"}));

} // namespace
} // namespace morvane
