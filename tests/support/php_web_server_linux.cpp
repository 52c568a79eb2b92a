/*
 * Runs php-cgi and lighttpd as child processes in a scratch folder that holds their script,
 * socket, configuration and logs. Start brings up php-cgi first, then lighttpd on a port just
 * found free, and waits for each to be ready. Whatever fails leaves its reason in error_, and the
 * constructor then calls Stop, which ends the processes and removes the folder.
 */
#include "tests/support/php_web_server.h"

#include "tests/support/child_process.h"
#include "tests/support/loopback_socket.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace morvane::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 5s;
constexpr int kPortAttempts = 5;

bool HasExited(pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs. A true result has also reaped the child,
    // so its status cannot be fetched again.
    return waitpid(pid, &status, WNOHANG) == pid;
}

void Terminate(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Marks the process as gone, so a second call does nothing: Stop may follow a Terminate
    // already made in Start.
    pid = -1;
}

// Polls `ready` until it holds, the process ended or the start limit passed.
template <typename Ready> bool WaitUntil(pid_t pid, Ready ready) {
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < end) {
        // Asked before HasExited, so a process that is ready counts as started without a look at
        // its state.
        if (ready())
            return true;
        if (HasExited(pid))
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

std::string LighttpdConfig(const fs::path& dir, int port, const ServerCertificate& certificate) {
    std::ostringstream config;
    config << "server.document-root = \"" << (dir / "htdocs").string() << "\"\n"
           << "server.bind = \"127.0.0.1\"\n"
           << "server.port = " << port << "\n"
           << "server.errorlog = \"" << (dir / "lighttpd-error.log").string() << "\"\n"
           << "server.modules += (\"mod_fastcgi\")\n"
           // Queries carry line breaks (%0D%0A) and cp1252 bytes (%E4), which
           // lighttpd refuses with 400 unless told otherwise.
           << "server.http-parseopts = (\"url-ctrls-reject\" => \"disable\", "
              "\"url-invalid-utf8-reject\" => \"disable\")\n"
           << "fastcgi.server = (\".php\" => ((\"socket\" => \"" << (dir / "php.sock").string() << "\")))\n";
    if (!certificate.certificate.empty()) {
        config << "server.modules += (\"mod_openssl\")\n"
               << "ssl.engine = \"enable\"\n"
               << "ssl.pemfile = \"" << certificate.certificate.string() << "\"\n"
               << "ssl.privkey = \"" << certificate.key.string() << "\"\n";
    }
    return config.str();
}

} // namespace

PhpWebServer::PhpWebServer() {
    if (!Start())
        Stop();
}

PhpWebServer::PhpWebServer(const ServerCertificate& certificate) : certificate_(certificate) {
    // Start takes an empty path to mean plain http, so a caller who wanted https gets an error
    // here instead.
    if (certificate_.certificate.empty())
        error_ = "no server certificate";
    else if (!Start())
        Stop();
}

PhpWebServer::~PhpWebServer() {
    Stop();
}

bool PhpWebServer::Start() {
    dir_ = MakeScratchFolder("morvane-web");
    if (dir_.empty()) {
        error_ = "cannot make a temporary directory";
        return false;
    }
    std::error_code failed;
    fs::create_directory(dir_ / "htdocs", failed);
    fs::copy_file(MORVANE_SEND_MAIL_PHP, dir_ / "htdocs" / "send_mail.php", failed);
    // One check covers both steps: without the htdocs folder the copy fails too.
    if (failed) {
        error_ = "cannot copy " MORVANE_SEND_MAIL_PHP ": " + failed.message();
        return false;
    }

    // php-cgi serves FastCGI on a socket of its own, in one process, without a
    // limit on requests; lighttpd only connects to it.
    const fs::path phpSocket = dir_ / "php.sock";
    php_ = Spawn({MORVANE_PHP_CGI, "-n", "-b", phpSocket.string()}, {"PHP_FCGI_MAX_REQUESTS=0"},
                 dir_ / "php.out");
    if (php_ < 0 || !WaitUntil(php_, [&] { return fs::exists(phpSocket); })) {
        // The output goes into the message now, because Stop deletes the folder it lies in.
        error_ = "php-cgi (" MORVANE_PHP_CGI ") did not start: " + ReadFile(dir_ / "php.out");
        return false;
    }

    // The port is free when chosen but could be taken before lighttpd binds
    // it; then lighttpd exits and another port is tried.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        int port = 0;
        const int probe = BindLoopback(port);
        if (probe < 0)
            break;
        // The probe only finds the number; it must let go of the port before lighttpd can bind it.
        close(probe);
        const fs::path config = dir_ / "lighttpd.conf";
        // The temporary stream closes at the end of this statement, so the whole configuration is
        // in the file before lighttpd reads it.
        std::ofstream(config) << LighttpdConfig(dir_, port, certificate_);
        // -D keeps lighttpd in the foreground, so lighttpd_ is the server itself and not a parent
        // that exits at once; WaitUntil and Terminate rely on that.
        lighttpd_ = Spawn({MORVANE_LIGHTTPD, "-D", "-f", config.string()}, {}, dir_ / "lighttpd.out");
        if (lighttpd_ > 0 && WaitUntil(lighttpd_, [&] { return CanConnect(port); })) {
            port_ = port;
            return true;
        }
        // Also ends a lighttpd that runs but did not answer within the limit, before the next
        // attempt overwrites lighttpd_.
        Terminate(lighttpd_);
    }
    error_ = "lighttpd (" MORVANE_LIGHTTPD ") did not start: " + ReadFile(dir_ / "lighttpd.out") +
             ReadFile(dir_ / "lighttpd-error.log");
    return false;
}

void PhpWebServer::Stop() {
    Terminate(lighttpd_);
    Terminate(php_);
    // The folder goes last, once neither process uses its socket or logs; dir_ is empty if none
    // could be made.
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

} // namespace morvane::test_support
