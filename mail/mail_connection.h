// The HTTP side of one send, over libcurl.
//
// A MailConnection lives for one send and keeps at most one TCP connection to
// the connection host, reused from request to request as long as the server
// keeps it open; when the server closes it (Connection: close, HTTP/1.0, an
// idle close) the next request opens a new one. Every wait runs in short
// slices, and between slices the caller's waiting function runs, so windows
// keep repainting while the network is slow.
#pragma once

#include "mail/mail_server.h"
#include "platform/text_operations.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace morvane {

// More of a reply body than this is not kept; the reply is cut off there and
// judged by what was kept (its connection is given up).
inline constexpr size_t kReplyBodyLimit = size_t{1} << 20;

struct HttpReply {
    bool requestSent = false; // false: no connection could be made, nothing went out
    int status = 0;           // code of the final status line; 0 when none arrived
    Text reasonPhrase;        // e.g. "Not Found"; empty when none arrived
    Text body;                // de-chunked, at most kReplyBodyLimit bytes
};

class MailConnection {
  public:
    // Nothing is connected yet; the first Exchange or Probe connects.
    MailConnection(const MailServer& server, std::string_view connectionHost);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    // Opens a connection to the host and closes it again without a request.
    // True when it could be made.
    bool Probe(const std::function<void()>& waiting);

    // Sends "GET <target> HTTP/1.1" with Host as the only header and reads the
    // whole reply (Content-Length, chunked or up to the close). A reply that
    // brings no byte for the server's replyTimeout is given up; what arrived
    // until then is returned.
    HttpReply Exchange(std::string_view target, const std::function<void()>& waiting);

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

} // namespace morvane
