/*
 * An HTTP server on one background thread that answers each request with what the test's script
 * returns for its number. Serve polls the listener and the open connections, gathers bytes until a
 * request head is complete, records it and sends the reply piece by piece. Replies are sent one
 * after another, so a slow one holds up the other connections. The recorded requests and the
 * connection count are shared with the test's thread under mutex_, while stop_ tells the thread to
 * end. The helpers at the top build replies for such scripts.
 */
#include "tests/support/scripted_http_server.h"

#include "tests/support/loopback_socket.h"

#include <algorithm>
#include <charconv>
#include <list>

namespace morvane::test_support {
namespace {

struct OpenConnection {
    Socket socket = kNoSocket;
    std::string pending; // bytes of a request head not complete yet
    bool silent = false; // a request here is never answered; ignore the rest
};

} // namespace

std::string ContentLengthReply(std::string_view body, std::string_view status,
                               std::string_view extraHeaders) {
    std::string reply = "HTTP/1.1 ";
    reply += status;
    reply += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    // Goes in as given, so each extra header must bring its own "\r\n"; the blank line after them
    // is added here.
    reply += extraHeaders;
    reply += "\r\n";
    reply += body;
    return reply;
}

std::string ChunkedReplyHead() {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
}

// The size is in hex: 26 bytes are announced as "1a". Empty data gives "0\r\n\r\n", the chunk that
// ends a chunked body.
std::string Chunk(std::string_view data) {
    char size[32];
    const char* end = std::to_chars(size, size + sizeof size, data.size(), 16).ptr;
    return std::string(std::string_view(size, static_cast<size_t>(end - size))) + "\r\n" + std::string(data) +
           "\r\n";
}

// One piece per byte, with the gap between pieces: 10 bytes at 50 ms take about 450 ms. An empty
// reply has no pieces, which Serve takes as silence.
ScriptedReply TricklingReply(std::string_view reply, std::chrono::milliseconds gap) {
    ScriptedReply trickle;
    for (const char c : reply)
        trickle.pieces.emplace_back(1, c);
    trickle.gap = gap;
    return trickle;
}

ScriptedHttpServer::ScriptedHttpServer(Script script, int hostByte, ReadPace pace)
    : script_(std::move(script)), pace_(pace) {
    int port = 0;
    listener_ = BindLoopback(port, hostByte);
    if (listener_ == kNoSocket)
        return;
    // Set before listening, so that every accepted connection starts with
    // this small a window.
    if (pace_.bytes > 0)
        SetReceiveBuffer(listener_, static_cast<int>(pace_.bytes));
    if (!Listen(listener_, 16))
        return;
    port_ = port;
    // Started last, since Serve uses the listener and the script from its first pass. After a
    // failure above there is no thread, hence the joinable check in the destructor.
    thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    stop_ = true;
    // The thread must be done before the listener is closed, as it polls and may itself close it.
    // A pause within a reply is slept to its end first.
    if (thread_.joinable())
        thread_.join();
    CloseSocket(listener_);
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int ScriptedHttpServer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool ScriptedHttpServer::WaitForConnections(int count, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The count is checked before the time, so connections already made satisfy even a limit of
    // zero.
    while (Connections() < count) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ScriptedHttpServer::Serve() {
    std::list<OpenConnection> open;
    while (!stop_) {
        // The listener has place 0 and the connections follow in list order, so the n-th one,
        // counted from 1, is readable[n] below.
        std::vector<Socket> watched{listener_};
        for (const OpenConnection& c : open)
            watched.push_back(c.socket);
        const std::vector<bool> readable = Readable(watched, std::chrono::milliseconds(10));
        if (readable[0]) {
            const Socket socket = Accept(listener_);
            if (socket != kNoSocket) {
                open.push_back({socket, {}, false});
                std::lock_guard lock(mutex_);
                ++connections_;
            }
        }
        size_t index = 1;
        for (auto c = open.begin(); c != open.end(); ++index) {
            // A connection accepted in this pass lies past the end of readable; it is first read
            // in the next pass.
            if (index >= readable.size() || !readable[index]) {
                ++c;
                continue;
            }
            char buffer[65536];
            // With a pace set, each read takes at most that many bytes and is followed by a pause,
            // which makes the server a slow reader.
            const size_t room = pace_.bytes > 0 ? std::min(pace_.bytes, sizeof buffer) : sizeof buffer;
            const std::ptrdiff_t got = Receive(c->socket, buffer, room);
            if (pace_.bytes > 0)
                std::this_thread::sleep_for(pace_.gap);
            // Zero means the client closed its end, a negative value that the read failed; either
            // way the connection is dropped.
            bool keep = got > 0;
            if (keep && !c->silent)
                c->pending.append(buffer, static_cast<size_t>(got));
            // One read may bring several heads or part of one: each complete head is answered in
            // turn, and the rest waits in pending. No body is expected, so bytes after the blank
            // line begin the next head.
            for (size_t end;
                 keep && !c->silent && (end = c->pending.find("\r\n\r\n")) != std::string::npos;) {
                const std::string request = c->pending.substr(0, end + 4);
                c->pending.erase(0, end + 4);
                int requestIndex = 0;
                {
                    // Released before the script runs and the reply is sent, so the test can call
                    // Requests() or Connections() meanwhile.
                    std::lock_guard lock(mutex_);
                    requestIndex = static_cast<int>(requests_.size());
                    requests_.push_back(request);
                }
                // The number starts at 0 and runs on across all connections.
                const ScriptedReply reply = script_(requestIndex);
                c->silent = reply.pieces.empty();
                for (size_t p = 0; p < reply.pieces.size() && !stop_; ++p) {
                    if (p > 0)
                        std::this_thread::sleep_for(reply.gap);
                    // The last piece before a close is held back and leaves
                    // with the close in one segment, so the client always
                    // sees the close with the reply: otherwise a busy machine
                    // lets its next request race the close, and that request
                    // goes out on a dead connection. (A real server's idle close
                    // can cause that race; what the client then meets, a
                    // request read and closed without a word, is scripted on
                    // its own.)
                    if (reply.closeAfter && reply.closeLater.count() == 0 && p + 1 == reply.pieces.size())
                        HoldUntilClose(c->socket);
                    if (!SendAll(c->socket, reply.pieces[p]))
                        break;
                }
                keep = !reply.closeAfter;
                if (reply.closeAfter && reply.closeLater.count() > 0)
                    std::this_thread::sleep_for(reply.closeLater);
                // Connections already open go on being served; new ones find no listener.
                if (reply.stopListening && listener_ != kNoSocket) {
                    CloseSocket(listener_);
                    listener_ = kNoSocket;
                }
            }
            if (keep) {
                ++c;
            } else {
                CloseSocket(c->socket);
                // erase gives the next connection, and the loop still advances index, so the two
                // stay in step.
                c = open.erase(c);
            }
        }
    }
    for (const OpenConnection& c : open)
        CloseSocket(c.socket);
}

// Gives the values as they stand in the request, still URL-encoded: "?from=1&to=49&text=x" yields
// "49". Every request must have "to" after its first parameter and another parameter behind it.
std::vector<std::string> RecipientsOf(const ScriptedHttpServer& server) {
    std::vector<std::string> to;
    for (const std::string& request : server.Requests()) {
        const std::size_t begin = request.find("&to=") + 4;
        to.push_back(request.substr(begin, request.find('&', begin) - begin));
    }
    return to;
}

RefusingPort::RefusingPort() {
    // Bound but not listening: the port stays taken, so no other server gets it, and connections
    // to it are refused.
    socket_ = BindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    CloseSocket(socket_);
}

} // namespace morvane::test_support
