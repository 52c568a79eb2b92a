// SendMail over https against a real TLS web server (lighttpd with
// mod_openssl and PHP) on loopback, with certificate authorities made for the
// test: a trusted certificate carries every recipient over one connection; an
// unknown authority or a certificate for another name ends the send before
// any request.
#include "mail/send_mail.h"

#include "mail/network.h"
#include "mail/server_messages.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_certificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test_support::kLoopbackMailHost;
using test_support::LoggedMailRequest;
using test_support::LoopbackMailServer;
using test_support::PhpWebServer;
using test_support::ScopedVariable;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::TestCertificateAuthority;

class SendOverHttps : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(trusted_.Ready()) << trusted_.Error();
        ASSERT_TRUE(unknown_.Ready()) << unknown_.Error();
    }

    // The loopback server over https, trusting only the test's authority.
    MailServer HttpsServer(int port) const {
        MailServer server = LoopbackMailServer(port);
        server.scheme = Scheme::Https;
        server.testCertificateAuthorities = trusted_.Certificate().string();
        return server;
    }

    SendOutcome Send(const MailServer& server, const Text& recipients, RecordingObserver& observer) {
        return SendAsTester(server, recipients, observer, "Hallo \xE4");
    }

    TestCertificateAuthority trusted_{"Morvane Test CA"};
    TestCertificateAuthority unknown_{"Unbekannte CA"};
};

TEST_F(SendOverHttps, ATrustedCertificateCarriesEveryRecipientOverOneConnection) {
    PhpWebServer web(trusted_.Issue(kLoopbackMailHost));
    ASSERT_TRUE(web.Running()) << web.Error();
    RecordingObserver observer;
    const SendOutcome outcome = Send(HttpsServer(web.Port()), "Anna;J\xF6rg;Bert", observer);
    EXPECT_EQ(outcome.message, kSuccessText);
    EXPECT_EQ(ConfirmedCount(outcome), 3);
    const std::vector<LoggedMailRequest> got = web.TakeRequests();
    ASSERT_EQ(got.size(), 3u);
    const Text to[] = {"Anna", "J\xF6rg", "Bert"};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].to, to[i]);
        EXPECT_EQ(got[i].message, "Hallo \xE4");
        EXPECT_EQ(got[i].remotePort, got[0].remotePort) << "request " << i << " came over another connection";
    }
}

// A key log file named in the environment would let anyone who reads it
// decrypt the requests and their password digest; the started network layer
// writes no key anywhere. (Each test runs in a process of its own, so
// libcurl is set up here, after the start.)
TEST_F(SendOverHttps, NoSessionKeyIsWrittenToAFile) {
    const std::string keyLog =
        (std::filesystem::temp_directory_path() / ("morvane-keys-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(keyLog);
    const ScopedVariable keyLogFile("SSLKEYLOGFILE", keyLog);
    StartNetwork();
    PhpWebServer web(trusted_.Issue(kLoopbackMailHost));
    ASSERT_TRUE(web.Running()) << web.Error();
    RecordingObserver observer;
    EXPECT_EQ(Send(HttpsServer(web.Port()), "Anna", observer).message, kSuccessText);
    StopNetwork();
    EXPECT_FALSE(std::filesystem::exists(keyLog));
    std::filesystem::remove(keyLog);
}

// The certificate is checked before anything goes out, for a send and for
// the connection check of an oversized list alike; the box names the
// certificate and says that no one got the message, the details give
// libcurl's reason.
TEST_F(SendOverHttps, ACertificateThatFailsVerificationEndsTheSendBeforeAnyRequest) {
    struct Case {
        const char* name;
        TestCertificateAuthority& issuer;
        const char* hostName;
        Text recipients;
    };
    Text overLimit;
    for (int i = 0; i < 100; ++i)
        overLimit += "Anna" + std::to_string(i) + ";";
    const Case cases[] = {
        {"unknown authority", unknown_, kLoopbackMailHost, "Anna;Bert"},
        {"another host name", trusted_, "andere.morvane.example", "Anna;Bert"},
        {"unknown authority, list over the limit", unknown_, kLoopbackMailHost, overLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhpWebServer web(c.issuer.Issue(c.hostName));
        ASSERT_TRUE(web.Running()) << web.Error();
        RecordingObserver observer;
        const SendOutcome outcome = Send(HttpsServer(web.Port()), c.recipients, observer);
        EXPECT_EQ(outcome.message, kCertificateRejectedText);
        EXPECT_NE(outcome.message.find("Zertifikat"), Text::npos);
        EXPECT_NE(outcome.reason.find("certificate"), Text::npos) << outcome.reason;
        EXPECT_FALSE(outcome.refused);
        EXPECT_TRUE(outcome.replies.empty());
        EXPECT_TRUE(web.TakeRequests().empty());
    }
}

// A server that takes the connection and never answers the TLS handshake
// holds the send only until "Abbrechen".
TEST_F(SendOverHttps, StopDuringTheHandshakeEndsTheWaitWithinASecond) {
    ScriptedHttpServer silent([](int) { return ScriptedReply{}; });
    RecordingObserver observer;
    observer.stopWhileWaitingFor = 0;
    observer.stopAfterWaits = 4;
    const SendOutcome outcome = Send(HttpsServer(silent.Port()), "Anna", observer);
    const auto returned = std::chrono::steady_clock::now();
    ASSERT_TRUE(observer.stoppedAt.has_value());
    EXPECT_LT(returned - *observer.stoppedAt, 1s);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.replies.empty());
    EXPECT_TRUE(silent.WaitForConnections(1, 1s));
}

} // namespace
} // namespace morvane
