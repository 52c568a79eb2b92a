// The HTTP side of one send, over libcurl.
//
// A MailConnection lives for one send and keeps at most one TCP connection to
// the connection host, reused from request to request as long as the server
// keeps it open; when the server closes it (Connection: close, HTTP/1.0, an
// idle close) the next request opens a new one. Every wait runs in short
// slices, and between slices the caller's waiting function runs, so windows
// keep repainting while the network is slow and the user can stop the wait.
//
// A request is handed to the server at most once. libcurl on its own would
// send a request again on a new connection when the kept one closes before
// any byte of the reply came; that second copy is refused here, and the
// exchange ends as one whose reply brought nothing.
#pragma once

#include "mail/mail_server.h"
#include "platform/text_operations.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace morvane {

// A reply body longer than this is not kept: the transfer is ended there and
// counts as one that brought nothing.
inline constexpr size_t kReplyBodyLimit = size_t{4} << 20;

// The longest request target an exchange takes. libcurl builds the whole
// request in a buffer of 1 MiB and fails a longer one (and takes no target
// over 8 MB at all); the rest of the buffer holds the request line's and the
// Host header's few bytes.
inline constexpr size_t kRequestTargetLimit = 1'000'000;

// How an exchange ended.
enum class ExchangeEnd {
    Complete,      // libcurl read the whole reply
    NoConnection,  // no connection could be made; nothing went out
    Refused,       // libcurl would not take the request (its target, its set-up); nothing went out
    NothingUsable, // the request went out, but no complete reply came back in time
    Cancelled,     // the waiting function asked to stop; the connection was dropped
};

struct HttpReply {
    ExchangeEnd end = ExchangeEnd::Refused;
    // The request was handed to a live connection, so the server may have it.
    bool requestSent = false;
    int status = 0;    // code of the final status line; 0 when none arrived
    Text reasonPhrase; // e.g. "Not Found"; empty when none arrived
    Text body;         // de-chunked; only meaningful when end is Complete
};

class MailConnection {
  public:
    // Asked about every 50 ms while a connection or reply is awaited; false
    // stops the wait at once.
    using Waiting = std::function<bool()>;

    // Nothing is connected yet; the first Exchange or Probe connects.
    MailConnection(const MailServer& server, std::string_view connectionHost);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    // False when libcurl could not be set up for this server; every Probe and
    // Exchange then fails without touching the network.
    bool Ready() const;

    // Opens a connection to the host and closes it again without a request:
    // Complete when it could be made, NoConnection, Refused or Cancelled.
    ExchangeEnd Probe(const Waiting& waiting);

    // Sends "GET <target> HTTP/1.1" with Host as the only header and reads the
    // whole reply (Content-Length, chunked or up to the close). Only a reply
    // that libcurl reports complete, within the server's exchangeDeadline and
    // without a silence of replyTimeout, is Complete.
    HttpReply Exchange(std::string_view target, const Waiting& waiting);

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

} // namespace morvane
