// A loopback HTTP server of the tests' own that plays a script, for the
// faults a real web server will not produce on demand: replies in pieces,
// silence, a close after every reply, hand-made chunked bodies.
//
//     ScriptedHttpServer server([](int i) { return ScriptedReply{{ContentLengthReply("OK")}}; });
//     ... send to 127.0.0.1:server.Port() ...
//     EXPECT_EQ(server.Requests().size(), 1u);
//
// It listens on 127.0.0.1 (or another loopback address, 127.0.0.<hostByte>)
// and a free port from construction to destruction, serving on a thread of
// its own; any number of connections may be open.
#pragma once

#include "tests/support/loopback_socket.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace morvane::test_support {

// What the server does with one request.
struct ScriptedReply {
    // Written one after another with a pause of `gap` between two pieces;
    // the rest is dropped once the client has gone or the server stops.
    // No pieces: the request is never answered (the connection stays open).
    std::vector<std::string> pieces;
    // Close the connection right after the reply, without announcing it
    // (with no pieces: right after reading the request).
    bool closeAfter = false;
    std::chrono::milliseconds gap{30};
    // Stop listening after the reply: every later connection is refused.
    bool stopListening = false;
    // With closeAfter: the close comes this long after the reply, on its
    // own, as a server's idle close does; the client may meanwhile send
    // its next request into the closing connection. Zero: the close leaves
    // with the reply's last bytes.
    std::chrono::milliseconds closeLater{0};
};

// "HTTP/1.1 <status>", a Content-Length header, `extraHeaders` (each ending
// in CR LF), an empty line and the body.
std::string ContentLengthReply(std::string_view body, std::string_view status = "200 OK",
                               std::string_view extraHeaders = "");

// The head of a chunked 200 reply, and one chunk of it; a zero-length chunk
// ends the body.
std::string ChunkedReplyHead();
std::string Chunk(std::string_view data);

// A reply that trickles: `reply` cut into single bytes, one every `gap`.
ScriptedReply TricklingReply(std::string_view reply, std::chrono::milliseconds gap);

// How fast the server takes in requests: at most `bytes` per read with a
// pause of `gap` after each, through a receive buffer that small, so that a
// long request takes its time to go out. No bytes: as fast as they come.
struct ReadPace {
    size_t bytes = 0;
    std::chrono::milliseconds gap{0};
};

class ScriptedHttpServer {
  public:
    // `script` is asked for the reply to request i (from 0, counted over all
    // connections). It runs on the server's thread.
    using Script = std::function<ScriptedReply(int requestIndex)>;

    explicit ScriptedHttpServer(Script script, int hostByte = 1, ReadPace pace = {});
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // 0 when the server could not listen.
    int Port() const { return port_; }

    // The raw bytes of every request received so far, each up to and
    // including the empty line that ends its head.
    std::vector<std::string> Requests() const;

    // Connections accepted so far.
    int Connections() const;

    // Waits until at least `count` connections were accepted or `limit`
    // passed; a client may return before the server got round to accepting.
    bool WaitForConnections(int count, std::chrono::milliseconds limit) const;

  private:
    void Serve();

    Script script_;
    ReadPace pace_;
    Socket listener_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    int connections_ = 0;
    std::thread thread_;
};

// The "to" value of each mail request the server received, in order, as it
// stood in the request (encoded).
std::vector<std::string> RecipientsOf(const ScriptedHttpServer& server);

// A loopback port where nothing listens, held for the object's lifetime (its
// socket is bound but not listening, so connecting there is refused at once).
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

  private:
    Socket socket_ = kNoSocket;
    int port_ = 0;
};

} // namespace morvane::test_support
