// Certificate authorities made at test time with the openssl tool, for the
// tests of the send path over TLS: one stands for the authority the program
// is told to trust, another for one it knows nothing of.
//
//     TestCertificateAuthority trusted("Morvane Test CA");
//     ASSERT_TRUE(trusted.Ready()) << trusted.Error();
//     PhpWebServer web(trusted.Issue(kLoopbackMailHost));
//     MailServer server = LoopbackMailServer(web.Port());
//     server.scheme = Scheme::Https;
//     server.testCertificateAuthorities = trusted.Certificate().string();
//
// Every key and certificate lives in a temporary folder of the authority's
// own, removed with it; the certificates are valid for two days from now.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test_support {

// A server's certificate and its private key, both PEM files.
struct ServerCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

class TestCertificateAuthority {
  public:
    // Makes the authority's key and its self-signed certificate.
    explicit TestCertificateAuthority(std::string_view name);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    bool Ready() const { return error_.empty(); }
    // What went wrong, with openssl's own words; empty while all is well.
    const std::string& Error() const { return error_; }

    // The authority's certificate (PEM), to be trusted.
    std::filesystem::path Certificate() const { return dir_ / "ca.pem"; }

    // A server certificate for the one DNS name `hostName`, signed by this
    // authority. Its files are empty paths when openssl failed (see Error).
    ServerCertificate Issue(std::string_view hostName);

  private:
    bool Run(const std::vector<std::string>& args);

    std::filesystem::path dir_;
    int issued_ = 0;
    std::string error_;
};

} // namespace morvane::test_support
