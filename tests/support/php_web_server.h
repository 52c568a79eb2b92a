// A real web server for tests of the send path: lighttpd with PHP (php-cgi
// over FastCGI) on 127.0.0.1 and a free port, serving send_mail.php from this
// folder in a temporary directory of its own.
//
//     PhpWebServer web;
//     ASSERT_TRUE(web.Running()) << web.Error();
//     // server number "1": 127.0.0.1
//     SendMail({{"4711", "geheim", "1", ""}, LoopbackMailServer(web.Port()), {"Anna"}, ...}, observer);
//     std::vector<LoggedMailRequest> got = web.TakeRequests();
//
// send_mail.php logs every request it gets (see LoggedMailRequest) and
// answers by the decoded "to" value:
//
//   to             reply (status 200 unless given)
//   "unbekannt"    "OK\r\nEmpf\xE4nger unbekannt" (cp1252 "Empfänger")
//   "stumm"        an empty body
//   "zeilenende"   "OK\r\nNachricht erfolgreich versendet\r\n" (ends in a line break)
//   "leerzeichen"  "OK\r\n   Nachricht erfolgreich versendet" (spaces before the text)
//   "fehler404"    status 404, body "Seite nicht gefunden"
//   "fehler500"    status 500, body "Interner Fehler\r\nNachricht erfolgreich versendet"
//   anything else  "OK\r\nNachricht erfolgreich versendet"
//
// lighttpd keeps connections open (HTTP/1.1 keep-alive) and sends each reply
// with a Content-Length. Given a certificate, it speaks only TLS (lighttpd's
// mod_openssl). Both processes end with the object, and with the test
// process should it die first. Under Wine the servers run on the Linux side,
// started before the tests (php_web_server_windows.cpp), and speak plain
// http only.
#pragma once

#include "mail/mail_server.h"
#include "tests/support/test_certificates.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace morvane::test_support {

// One request as send_mail.php decoded it: the raw bytes of each query value
// (PHP undoes "+" and "%XX"), and the client's TCP port, which is the same for
// requests that came over one connection.
struct LoggedMailRequest {
    int remotePort = 0;
    std::string fromId;
    std::string password;
    std::string to;
    std::string subject;
    std::string message;
};

// The mail host the loopback servers are addressed by.
inline constexpr const char* kLoopbackMailHost = "www.morvane.example";

// A MailServer whose connection host is 127.0.0.1 for server number "1"
// (prefix "127.0.0.", no suffix), on `port`, with the default waits, over
// `transport` (none: the program's own, loaded as the program loads it).
MailServer LoopbackMailServer(int port, Transport* transport);

// The same over libcurl's transport linked into the test
// (loopback_mail_server.cpp; link morvane_test_web for it).
MailServer LoopbackMailServer(int port);

class PhpWebServer {
  public:
    // Starts php-cgi and lighttpd and waits (at most a few seconds) until
    // lighttpd answers. Check Running() before use.
    PhpWebServer();
    // The same, serving https with `certificate`.
    explicit PhpWebServer(const ServerCertificate& certificate);
    ~PhpWebServer();
    PhpWebServer(const PhpWebServer&) = delete;
    PhpWebServer& operator=(const PhpWebServer&) = delete;

    bool Running() const { return error_.empty(); }
    // Why the server is not running; empty when it is.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }

    // The requests logged since the start or the last call, oldest first;
    // the log is emptied.
    std::vector<LoggedMailRequest> TakeRequests();

  private:
    bool Start();
    void Stop();

    ServerCertificate certificate_; // empty: plain http
    std::filesystem::path dir_;
    pid_t php_ = -1;         // Linux
    pid_t lighttpd_ = -1;    // Linux
    std::intptr_t slot_ = 0; // Windows: the fixture's server taken
    int port_ = 0;
    std::string error_;
};

} // namespace morvane::test_support
