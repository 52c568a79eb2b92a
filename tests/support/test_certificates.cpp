#include "tests/support/test_certificates.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace morvane::test_support {
namespace {

namespace fs = std::filesystem;

// The extensions of an authority and of a server certificate; no other
// openssl configuration is read.
constexpr std::string_view kConfig = "[req]\n"
                                     "distinguished_name = dn\n"
                                     "prompt = no\n"
                                     "[dn]\n"
                                     "CN = unused\n"
                                     "[authority]\n"
                                     "basicConstraints = critical,CA:true\n"
                                     "keyUsage = critical,keyCertSign,cRLSign\n"
                                     "subjectKeyIdentifier = hash\n";

constexpr std::string_view kNewKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(std::string_view name) {
    std::string pattern = (fs::temp_directory_path() / "morvane-ca-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make a temporary directory";
        return;
    }
    dir_ = pattern;
    std::ofstream(dir_ / "openssl.cnf") << kConfig;
    Run(std::string(MORVANE_OPENSSL) + " req -x509" + std::string(kNewKey) + " -keyout " +
        Quoted(dir_ / "ca.key") + " -out " + Quoted(Certificate()) + " -days 2 -subj '/CN=" +
        std::string(name) + "' -config " + Quoted(dir_ / "openssl.cnf") + " -extensions authority");
}

TestCertificateAuthority::~TestCertificateAuthority() {
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

ServerCertificate TestCertificateAuthority::Issue(std::string_view hostName) {
    if (!Ready())
        return {};
    const std::string stem = "server" + std::to_string(++issued_);
    const fs::path extensions = dir_ / (stem + ".ext");
    std::ofstream(extensions) << "basicConstraints = critical,CA:false\n"
                                 "keyUsage = critical,digitalSignature\n"
                                 "extendedKeyUsage = serverAuth\n"
                                 "subjectAltName = DNS:"
                              << hostName << "\n";
    const ServerCertificate issued{dir_ / (stem + ".pem"), dir_ / (stem + ".key")};
    const fs::path request = dir_ / (stem + ".csr");
    const bool made =
        Run(std::string(MORVANE_OPENSSL) + " req -new" + std::string(kNewKey) + " -keyout " +
            Quoted(issued.key) + " -out " + Quoted(request) + " -subj '/CN=" + std::string(hostName) +
            "' -config " + Quoted(dir_ / "openssl.cnf")) &&
        Run(std::string(MORVANE_OPENSSL) + " x509 -req -in " + Quoted(request) + " -CA " +
            Quoted(Certificate()) + " -CAkey " + Quoted(dir_ / "ca.key") + " -set_serial " +
            std::to_string(issued_ + 1) + " -days 2 -out " + Quoted(issued.certificate) + " -extfile " +
            Quoted(extensions));
    return made ? issued : ServerCertificate{};
}

bool TestCertificateAuthority::Run(const std::string& command) {
    const fs::path log = dir_ / "openssl.log";
    if (std::system((command + " >" + Quoted(log) + " 2>&1").c_str()) == 0)
        return true;
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    error_ = command + ": " + text.str();
    return false;
}

} // namespace morvane::test_support
