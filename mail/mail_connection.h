// The HTTP side of one send, as the send transaction sees it. The program's
// own interface: nothing here names libcurl, which sits behind it in the
// transport (transport.h, curl_transport.h).
//
// A MailConnection lives for one send and keeps at most one TCP connection
// (over TLS when the server's scheme is https) to the connection host,
// reused from request to request as long as the server keeps it open; when
// the server closes it (Connection: close, HTTP/1.0, an idle close) the next
// request opens a new one. A kept connection is looked at once more right
// before a request would leave on it: one the server has closed meanwhile
// carries no request, which goes out on a new connection instead. Every
// wait runs in short slices, and between slices the caller's waiting
// function runs, so windows keep repainting while the network is slow and
// the user can stop the wait in any phase: the name lookup, the connection,
// the TLS handshake, the request and the reply.
//
// A request is handed to the server at most once, and no redirect is ever
// followed.
#pragma once

#include "text/text_operations.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace morvane {

// A reply body longer than this is not kept: the transfer is ended there and
// counts as one that brought nothing.
inline constexpr size_t kReplyBodyLimit = size_t{4} << 20;

// The header lines of one reply (interim heads and trailers included) are
// kept to this many bytes; a longer head ends the transfer as one that
// brought nothing.
inline constexpr size_t kReplyHeadLimit = size_t{64} << 10;

// The longest request target an exchange takes. libcurl builds the whole
// request in a buffer of 1 MiB and fails a longer one (and takes no target
// over 8 MB at all); the rest of the buffer holds the request line's and the
// Host header's few bytes.
inline constexpr size_t kRequestTargetLimit = 1'000'000;

// How an exchange ended.
enum class ExchangeEnd {
    Complete,            // the whole reply was read
    NoConnection,        // no connection could be made; nothing went out
    CertificateRejected, // the server's certificate failed verification; nothing went out
    Refused,             // the request was not taken (its target, the set-up); nothing went out
    Withheld,            // the caller held the request back on a live connection; nothing went out
    NothingUsable,       // the request went out, but no complete reply came back in time
    Cancelled,           // the waiting function asked to stop; the connection was dropped
};

// What kept a request that went out from its complete reply (NothingUsable).
enum class Breakdown {
    None,
    ConnectionLost, // the connection closed or broke before any of the reply came
    ReplyCut,       // part of the reply came, then the connection ended
    ReplyBroken,    // what came is no reply by the rules of HTTP
    NoAnswerInTime, // the server did not answer (or finish answering) in time
    ReplyTooLarge,  // the reply passed kReplyHeadLimit or kReplyBodyLimit
};

struct HttpReply {
    ExchangeEnd end = ExchangeEnd::Refused;
    // The request was handed to a live connection, so the server may have it.
    bool requestSent = false;
    Breakdown breakdown = Breakdown::None; // for NothingUsable
    int status = 0;    // code of the final status line, as libcurl read it; 0 when none arrived
    Text reasonPhrase; // e.g. "Not Found": only from that same status line; else empty
    Text location;     // the final reply's Location header, if any
    Text body;         // de-chunked; only meaningful when end is Complete
    // Why no connection could be made or the transfer failed, in the network
    // library's own (English) words, one line; empty when it all went well.
    Text failure;
};

class MailConnection {
  public:
    // Asked about every 50 ms while a connection or reply is awaited; false
    // stops the wait at once.
    using Waiting = std::function<bool()>;
    // Asked once the connection is made (and its handshake done), right
    // before the request leaves on it; false holds it back (Withheld).
    using Leaving = std::function<bool()>;

    virtual ~MailConnection() = default;

    // False when the connection could not be set up for this server; every
    // Probe and Exchange then fails without touching the network.
    virtual bool Ready() const = 0;

    // Opens a connection to the host (with its TLS handshake over https) and
    // closes it again without a request. Only `end` and `failure` are filled:
    // Complete when it could be made, NoConnection, CertificateRejected,
    // Refused or Cancelled.
    virtual HttpReply Probe(const Waiting& waiting) = 0;

    // Sends "GET <target> HTTP/1.1" with Host as the only header and reads the
    // whole reply (Content-Length, chunked or up to the close). Only a reply
    // read whole, head and body, within the server's exchangeDeadline and
    // without replyTimeout passing while nothing moved in either direction, is
    // Complete. `leaving` runs right before the request leaves, and again if
    // it is to leave on a new connection after all.
    virtual HttpReply Exchange(std::string_view target, const Waiting& waiting, const Leaving& leaving) = 0;
};

} // namespace morvane
