/*
 * Makes a certificate authority, and server certificates signed by it, by running the openssl tool
 * on files in one scratch folder. The constructor writes the configuration and the authority's key
 * and certificate; Issue then makes a key and a request for a host and signs the request with the
 * authority's key. Commands go through Run, which turns a failure into the error text that Ready()
 * looks at. After a failure Issue returns empty paths without starting openssl again. The
 * destructor removes the folder, so issued paths are good only while the object lives.
 */
#include "tests/support/test_certificates.h"

#include "tests/support/child_process.h"

#include <fstream>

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

// An openssl request command (`command`: -x509 or -new) that makes a new
// P-256 key without a passphrase, followed by `more`.
std::vector<std::string> OpensslWithNewKey(const std::string& command, const std::vector<std::string>& more) {
    std::vector<std::string> args = {
        MORVANE_OPENSSL, "req", command, "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(std::string_view name) {
    dir_ = MakeScratchFolder("morvane-ca");
    if (dir_.empty()) {
        error_ = "cannot make a temporary directory";
        return;
    }
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(dir_ / "openssl.cnf") << kConfig;
    // -subj takes the place of the configuration's "CN = unused". Run's result can be dropped,
    // because a failure stays in error_.
    Run(OpensslWithNewKey("-x509", {"-keyout", dir_ / "ca.key", "-out", Certificate(), "-days", "2", "-subj",
                                    "/CN=" + std::string(name), "-config", dir_ / "openssl.cnf",
                                    "-extensions", "authority"}));
}

TestCertificateAuthority::~TestCertificateAuthority() {
    // The folder's name is empty if none could be made. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

ServerCertificate TestCertificateAuthority::Issue(std::string_view hostName) {
    if (!Ready())
        return {};
    // A new number for each call keeps earlier certificates from being overwritten: the first call
    // writes server1.* with serial number 2, the second server2.* with 3.
    const std::string stem = "server" + std::to_string(++issued_);
    const fs::path extensions = dir_ / (stem + ".ext");
    // The extensions go in at signing, through -extfile, because "x509 -req" does not take them
    // from the request by default.
    std::ofstream(extensions) << "basicConstraints = critical,CA:false\n"
                                 "keyUsage = critical,digitalSignature\n"
                                 "extendedKeyUsage = serverAuth\n"
                                 "subjectAltName = DNS:"
                              << hostName << "\n";
    const ServerCertificate issued{dir_ / (stem + ".pem"), dir_ / (stem + ".key")};
    const fs::path request = dir_ / (stem + ".csr");
    const bool made =
        Run(OpensslWithNewKey("-new", {"-keyout", issued.key, "-out", request, "-subj",
                                       "/CN=" + std::string(hostName), "-config", dir_ / "openssl.cnf"})) &&
        Run({MORVANE_OPENSSL, "x509", "-req", "-in", request, "-CA", Certificate(), "-CAkey", dir_ / "ca.key",
             "-set_serial", std::to_string(issued_ + 1), "-days", "2", "-out", issued.certificate, "-extfile",
             extensions});
    return made ? issued : ServerCertificate{};
}

bool TestCertificateAuthority::Run(const std::vector<std::string>& args) {
    const fs::path log = dir_ / "openssl.log";
    // An earlier command's output must not be quoted as the reason for this one's failure.
    fs::remove(log);
    if (RunToEnd(args, log))
        return true;
    // The command line is part of the text, so error_ is not empty even when openssl printed
    // nothing.
    error_.clear();
    for (const std::string& arg : args)
        error_ += arg + " ";
    error_ += ": " + ReadFile(log);
    return false;
}

} // namespace morvane::test_support
