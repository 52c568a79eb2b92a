// The server side of the mail benchmark: a minimal HTTP/1.1 server on
// 127.0.0.1 that answers every request at once with the same small success
// reply and keeps the connection open, so the timings are the clients' own.
#pragma once

#include <atomic>
#include <thread>

namespace morvane::bench {

class KeepAliveServer {
  public:
    KeepAliveServer(); // listening on return; Port() is 0 when it could not
    ~KeepAliveServer();
    KeepAliveServer(const KeepAliveServer&) = delete;
    KeepAliveServer& operator=(const KeepAliveServer&) = delete;

    int Port() const { return port_; }
    // Requests answered so far.
    long Answered() const { return answered_; }

  private:
    void Serve();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long> answered_{0};
    std::thread thread_;
};

} // namespace morvane::bench
