/*
 * Runs a small HTTP responder on one background thread. The constructor binds and listens before
 * it starts that thread, so clients can connect once it returns. Serve then polls the listener and
 * its clients together until the destructor sets stop_. The client list is local to Serve and
 * needs no lock.
 */
#include "bench/mail/keep_alive_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvane::bench {
namespace {

// Content-Length counts the body: 4 bytes for OK and its line break plus 31 for the text, 35.
constexpr std::string_view kReply =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 35\r\n\r\n"
    "OK\r\nNachricht erfolgreich versendet";

struct Client {
    int fd;
    std::string pending;
};

} // namespace

KeepAliveServer::KeepAliveServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system pick a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

KeepAliveServer::~KeepAliveServer() {
    stop_ = true;
    // Joined before the listener closes, since Serve still polls it; the 20 ms poll timeout bounds
    // an idle wait.
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

void KeepAliveServer::Serve() {
    std::vector<Client> clients;
    while (!stop_) {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        for (const Client& c : clients)
            watched.push_back({c.fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        // Runs backwards so that erasing client i - 1 leaves the indexes still to visit matching
        // watched, where slot 0 is the listener.
        for (size_t i = watched.size() - 1; i >= 1; --i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Client& c = clients[i - 1];
            char buffer[65536];
            const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(c.fd);
                clients.erase(clients.begin() + static_cast<long>(i - 1));
                continue;
            }
            c.pending.append(buffer, static_cast<size_t>(got));
            // A request ends at its blank line; one read may hold several or a part, and the rest
            // stays in pending.
            for (size_t end; (end = c.pending.find("\r\n\r\n")) != std::string::npos;) {
                c.pending.erase(0, end + 4);
                send(c.fd, kReply.data(), kReply.size(), MSG_NOSIGNAL);
                ++answered_;
            }
        }
        if (watched[0].revents & POLLIN) {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                clients.push_back({fd, {}});
            }
        }
    }
    for (const Client& c : clients)
        close(c.fd);
}

} // namespace morvane::bench
