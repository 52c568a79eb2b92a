// The MailConnection over libcurl's multi interface.
//
// libcurl on its own would send a request again on a new connection when the
// kept one closes before any byte of the reply came; that second copy is
// refused here, and the exchange ends as one whose reply brought nothing.
// What is done instead is to look at a kept connection right before the
// request would leave on it (after the caller's leaving function, which may
// take a moment): one the server has closed by then is given up before a
// byte of the request went out, and the request leaves on a new one.
#include "mail/curl_transport.h"

#include <curl/curl.h>

#include <linux/tcp.h> // struct tcp_info with its byte counters
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

// Longest stretch without calling the waiting function; also the longest
// single sleep in the transfer loop, so time limits and "stop" are seen
// within this much.
constexpr std::chrono::milliseconds kWaitSlice{50};

// The longest failure reason kept for the user's eyes.
constexpr size_t kFailureLimit = 300;

// A host name only ever holds these bytes. Anything else (a hand-edited
// server number, say) could not be looked up anyway, and would break the
// "::host:port" form handed to libcurl.
bool IsUsableHost(std::string_view host) {
    if (host.empty())
        return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
               c == '-' || c == '_';
    });
}

// A piece of the server's or libcurl's text made fit for one line of a box:
// control bytes become spaces, and a long one is cut.
Text OneLine(std::string_view text, size_t limit) {
    Text line(text.substr(0, limit));
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
    return line;
}

// Sets one option and says whether libcurl took it: an option it refuses is
// left unset (a refused request target, for one, is cleared), so going on
// regardless would send something else than was meant.
template <typename Value> bool Set(CURL* handle, CURLoption option, Value value) {
    return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

// The bytes a TCP socket has moved so far, both ways: those of ours the peer
// acknowledged and those received. Empty when the kernel does not say.
std::optional<uint64_t> MovedBytes(curl_socket_t socket) {
    if (socket == CURL_SOCKET_BAD)
        return std::nullopt;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return std::nullopt;
    return info.tcpi_bytes_acked + info.tcpi_bytes_received;
}

// The code and reason phrase of a status line "HTTP/1.1 404 Not Found", read
// leniently (several spaces count as one); code 0 when it is none.
void ReadStatusLine(std::string_view line, int& code, Text& reason) {
    code = 0;
    reason.clear();
    if (line.substr(0, 5) != "HTTP/")
        return;
    size_t at = line.find(' ');
    if (at != std::string_view::npos)
        at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos || line.size() - at < 3)
        return;
    const std::string_view digits = line.substr(at, 3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    std::string_view rest = line.substr(at + 3);
    if (!rest.empty() && rest.front() != ' ')
        return;
    code = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    const size_t reasonAt = rest.find_first_not_of(' ');
    if (reasonAt != std::string_view::npos)
        reason = OneLine(rest.substr(reasonAt), rest.size());
}

// Whether the server has closed a connection kept from an earlier request,
// or sent on it unasked, which puts it out of step all the same: either way
// no request may go out on it. Looks without waiting and takes nothing.
bool ClosedByServer(curl_socket_t socket) {
    pollfd watched{socket, POLLIN | POLLRDHUP, 0};
    if (::poll(&watched, 1, 0) <= 0)
        return false;
    return (watched.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// What the callbacks collect during one transfer.
struct TransferState {
    HttpReply reply;
    const MailConnection::Leaving* leaving = nullptr;
    // The connection's socket as libcurl keeps it, and the one kept from
    // the transfer before: the same one means the request would leave on
    // the kept connection.
    const curl_socket_t* socket = nullptr;
    curl_socket_t kept = CURL_SOCKET_BAD;
    bool withheld = false;   // the leaving function held the request back
    bool keptClosed = false; // the kept connection was found closed at the last moment
    bool tooLarge = false;   // the reply passed what is kept of it
    int requestsHandedOver = 0;
    std::optional<Clock::time_point> requestOut;
    // Last time a byte moved either way on the connection: a header or body
    // byte arrived, or the peer took more of the request.
    Clock::time_point lastMovement;
    curl_socket_t watchedSocket = CURL_SOCKET_BAD;
    uint64_t movedBytes = 0;

    // The reply head in hand. Every head starts with a status line; after an
    // interim (1xx) head comes another, after the final one the body and
    // perhaps trailers, which never count as a status line.
    bool atHeadStart = true;
    bool finalHeadEnded = false;
    int headCode = 0; // the code in this head's status line, as read here
    Text headReason;
    size_t headBytes = 0;
};

// Called by libcurl each time it is about to send the request on a live
// connection (after the TLS handshake, over https). The second call within
// one transfer is libcurl's own retry after the kept connection closed
// without a reply; the server may well have read the first copy, so the retry
// is refused and the transfer ends.
int OnRequestReady(void* user, char*, char*, int, int) {
    auto* state = static_cast<TransferState*>(user);
    if (state->requestsHandedOver > 0) {
        ++state->requestsHandedOver;
        return CURL_PREREQFUNC_ABORT;
    }
    if (state->leaving != nullptr && *state->leaving && !(*state->leaving)()) {
        state->withheld = true;
        return CURL_PREREQFUNC_ABORT;
    }
    if (state->kept != CURL_SOCKET_BAD && *state->socket == state->kept && ClosedByServer(state->kept)) {
        state->keptClosed = true;
        return CURL_PREREQFUNC_ABORT;
    }
    state->requestsHandedOver = 1;
    state->requestOut = state->lastMovement = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Follows the reply's heads and caps the
// header lines at kReplyHeadLimit: returning less than was offered makes
// libcurl end the transfer with an error and drop the connection.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->lastMovement = Clock::now();
    state->headBytes += length;
    if (state->headBytes > kReplyHeadLimit) {
        state->tooLarge = true;
        return 0;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (state->finalHeadEnded)
        return length;
    if (state->atHeadStart) {
        state->atHeadStart = false;
        ReadStatusLine(line, state->headCode, state->headReason);
    } else if (line.empty()) {
        if (state->headCode >= 100 && state->headCode <= 199)
            state->atHeadStart = true;
        else
            state->finalHeadEnded = true;
    }
    return length;
}

// Keeps the body up to kReplyBodyLimit; returning less than was offered ends
// the transfer, so an endless reply cannot hold the send.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->lastMovement = Clock::now();
    Text& body = state->reply.body;
    if (length > kReplyBodyLimit - body.size()) {
        state->tooLarge = true;
        return 0;
    }
    body.append(data, length);
    return length;
}

bool IsCertificateFailure(CURLcode result) {
    return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
}

// How a transfer loop ended.
enum class RunEnd { Done, Failed, TimedOut, Cancelled };

// What kept the request, once out, from its complete reply; `reason` is
// libcurl's word for the failure.
Breakdown BreakdownOf(const TransferState& state, RunEnd run, CURLcode result, std::string_view reason) {
    if (run == RunEnd::TimedOut)
        return Breakdown::NoAnswerInTime;
    if (state.tooLarge)
        return Breakdown::ReplyTooLarge;
    // No status line (what libcurl takes for HTTP/0.9), a garbled head or
    // chunk: bytes came, but no reply by the rules.
    if (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_WEIRD_SERVER_REPLY ||
        reason.find("chunk") != std::string_view::npos)
        return Breakdown::ReplyBroken;
    // libcurl's second copy comes only after a close without a reply byte.
    if (state.requestsHandedOver > 1 || (state.headBytes == 0 && state.reply.body.empty()))
        return Breakdown::ConnectionLost;
    switch (result) {
    case CURLE_OK: // the connection ended inside the head
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return Breakdown::ReplyCut;
    default:
        return Breakdown::ReplyBroken;
    }
}

class CurlMailConnection final : public MailConnection {
  public:
    CurlMailConnection(const MailServer& server, std::string_view connectionHost);
    ~CurlMailConnection() override;
    CurlMailConnection(const CurlMailConnection&) = delete;
    CurlMailConnection& operator=(const CurlMailConnection&) = delete;

    bool Ready() const override { return ready_; }
    HttpReply Probe(const Waiting& waiting) override;
    HttpReply Exchange(std::string_view target, const Waiting& waiting, const Leaving& leaving) override;

  private:
    bool SetConnectOptions(CURL* handle, char* errorBuffer) const;
    RunEnd Run(CURL* handle, TransferState* state, const Waiting& waiting, CURLcode& result);
    RunEnd Transfer(TransferState& state, const Waiting& waiting, const Leaving& leaving, CURLcode& result);
    static int OnSocket(void* self, curl_socket_t socket, curlsocktype purpose);
    static int OnCloseSocket(void* self, curl_socket_t socket);

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool hostUsable_ = false;
    bool ready_ = false;
    Text url_;
    Text protocol_;
    Text certificateAuthorities_;
    std::chrono::milliseconds connectTimeout_{};
    std::chrono::milliseconds replyTimeout_{};
    std::chrono::milliseconds exchangeDeadline_{};
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    // The socket of the request connection, for the silence clock and the
    // look at a kept connection; libcurl reports each new one as it makes
    // it, and each one it closes.
    curl_socket_t socket_ = CURL_SOCKET_BAD;
};

CurlMailConnection::CurlMailConnection(const MailServer& server, std::string_view connectionHost)
    : hostUsable_(IsUsableHost(connectionHost)), protocol_(SchemeName(server.scheme)),
      certificateAuthorities_(server.testCertificateAuthorities), connectTimeout_(server.connectTimeout),
      replyTimeout_(server.replyTimeout), exchangeDeadline_(server.exchangeDeadline) {
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    if (multi_ == nullptr || easy_ == nullptr)
        return;
    url_ = protocol_ + "://" + server.mailHost + "/";
    // Any host and port of the URL go to the connection host: the URL names
    // the mail host for the request target, the Host header and, over https,
    // the name in the handshake and the one the certificate is checked for.
    const Text connectTo = "::" + Text(connectionHost) + ":" + std::to_string(server.port);
    connectTo_ = curl_slist_append(nullptr, connectTo.c_str());
    // "Accept:" with no value removes libcurl's default Accept header, leaving
    // Host as the only header; libcurl sends no User-Agent unless told to.
    headers_ = curl_slist_append(nullptr, "Accept:");
    if (connectTo_ == nullptr || headers_ == nullptr)
        return;

    ready_ = SetConnectOptions(easy_, errorBuffer_) && Set(easy_, CURLOPT_HTTPHEADER, headers_) &&
             Set(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) && Set(easy_, CURLOPT_HTTPGET, 1L) &&
             Set(easy_, CURLOPT_SOCKOPTFUNCTION, OnSocket) && Set(easy_, CURLOPT_SOCKOPTDATA, this) &&
             Set(easy_, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket) &&
             Set(easy_, CURLOPT_CLOSESOCKETDATA, this) &&
             Set(easy_, CURLOPT_PREREQFUNCTION, OnRequestReady) &&
             Set(easy_, CURLOPT_HEADERFUNCTION, OnHeader) && Set(easy_, CURLOPT_WRITEFUNCTION, OnBody);
}

CurlMailConnection::~CurlMailConnection() {
    if (easy_ != nullptr)
        curl_easy_cleanup(easy_);
    if (multi_ != nullptr)
        curl_multi_cleanup(multi_); // closes the connection still kept
    curl_slist_free_all(connectTo_);
    curl_slist_free_all(headers_);
}

int CurlMailConnection::OnSocket(void* self, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<CurlMailConnection*>(self)->socket_ = socket;
    return CURL_SOCKOPT_OK;
}

// Closes the socket for libcurl, and forgets it, so that its number, once
// the system gives it to another socket or file, is never taken for the
// kept connection.
int CurlMailConnection::OnCloseSocket(void* self, curl_socket_t socket) {
    auto* connection = static_cast<CurlMailConnection*>(self);
    if (connection->socket_ == socket)
        connection->socket_ = CURL_SOCKET_BAD;
    return ::close(socket);
}

// The options a request and a probe share: where to connect, how long to try
// (name lookup, connection and TLS handshake together), one scheme and no
// redirect, the certificate always checked, and no proxy (an http_proxy in
// the environment must not reroute the password digest).
bool CurlMailConnection::SetConnectOptions(CURL* handle, char* errorBuffer) const {
    const bool set = Set(handle, CURLOPT_ERRORBUFFER, errorBuffer) &&
                     Set(handle, CURLOPT_URL, url_.c_str()) && Set(handle, CURLOPT_CONNECT_TO, connectTo_) &&
                     Set(handle, CURLOPT_PROTOCOLS_STR, protocol_.c_str()) &&
                     Set(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocol_.c_str()) &&
                     Set(handle, CURLOPT_FOLLOWLOCATION, 0L) && Set(handle, CURLOPT_PROXY, "") &&
                     Set(handle, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4) &&
                     Set(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count())) &&
                     Set(handle, CURLOPT_NOSIGNAL, 1L) &&
                     // Taking a transfer out while the name is still being looked up
                     // would otherwise wait for the lookup's thread to end, for as long as
                     // the system's resolver takes (10 to 30 s when no name server
                     // answers); told so, libcurl leaves that thread to finish alone.
                     Set(handle, CURLOPT_QUICK_EXIT, 1L) && Set(handle, CURLOPT_SSL_VERIFYPEER, 1L) &&
                     Set(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!set || certificateAuthorities_.empty())
        return set;
    return Set(handle, CURLOPT_CAINFO, certificateAuthorities_.c_str()) &&
           Set(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
}

// Runs one transfer of `handle` to its end, asking `waiting` at least every
// kWaitSlice whether to go on. With a state, a reply that is not complete
// within exchangeDeadline of the request going out, or during which nothing
// moves either way for replyTimeout, is given up.
RunEnd CurlMailConnection::Run(CURL* handle, TransferState* state, const Waiting& waiting, CURLcode& result) {
    result = CURLE_OK;
    if (curl_multi_add_handle(multi_, handle) != CURLM_OK)
        return RunEnd::Failed;
    RunEnd end = RunEnd::Failed;
    Clock::time_point lastWaiting = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK)
            break;
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) {
            end = RunEnd::Done;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (state != nullptr && state->requestOut) {
            // A request still being taken in by the server is no silence.
            if (const auto moved = MovedBytes(socket_);
                moved && (socket_ != state->watchedSocket || *moved != state->movedBytes)) {
                state->watchedSocket = socket_;
                state->movedBytes = *moved;
                state->lastMovement = now;
            }
            if (now - *state->requestOut >= exchangeDeadline_ || now - state->lastMovement >= replyTimeout_) {
                end = RunEnd::TimedOut;
                break;
            }
        }
        if (now - lastWaiting >= kWaitSlice) {
            if (!waiting()) {
                end = RunEnd::Cancelled;
                break;
            }
            lastWaiting = Clock::now();
        }
        if (curl_multi_poll(multi_, nullptr, 0, static_cast<int>(kWaitSlice.count()), nullptr) != CURLM_OK)
            break;
    }
    // Taking out a transfer that has not finished closes its connection, so
    // no late byte of an abandoned reply is read as the next one. If even
    // that fails, the handles cannot be trusted with another request.
    if (curl_multi_remove_handle(multi_, handle) != CURLM_OK)
        ready_ = false;
    return end;
}

// libcurl's reason for a failed transfer, one line.
Text FailureText(CURLcode result, const char* errorBuffer) {
    if (errorBuffer[0] != '\0')
        return OneLine(errorBuffer, kFailureLimit);
    // A run that broke off on its own (the transfer could not be added or
    // polled) has no transfer error to name.
    return result == CURLE_OK ? Text("the transfer could not be run")
                              : OneLine(curl_easy_strerror(result), kFailureLimit);
}

HttpReply CurlMailConnection::Probe(const Waiting& waiting) {
    HttpReply probed;
    if (!ready_)
        return probed;
    if (!hostUsable_) {
        probed.end = ExchangeEnd::NoConnection;
        return probed;
    }
    CURL* probe = curl_easy_init();
    if (probe == nullptr)
        return probed;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Closed as soon as it is made.
    if (SetConnectOptions(probe, errorBuffer) && Set(probe, CURLOPT_CONNECT_ONLY, 1L) &&
        Set(probe, CURLOPT_FORBID_REUSE, 1L)) {
        CURLcode result = CURLE_OK;
        const RunEnd run = Run(probe, nullptr, waiting, result);
        if (run == RunEnd::Cancelled) {
            probed.end = ExchangeEnd::Cancelled;
        } else if (run == RunEnd::Done && result == CURLE_OK) {
            probed.end = ExchangeEnd::Complete;
        } else {
            probed.end =
                IsCertificateFailure(result) ? ExchangeEnd::CertificateRejected : ExchangeEnd::NoConnection;
            probed.failure = FailureText(result, errorBuffer);
        }
    }
    curl_easy_cleanup(probe);
    return probed;
}

// One transfer of the request, and a second on a new connection when the
// kept one turned out closed before the request left on it.
RunEnd CurlMailConnection::Transfer(TransferState& state, const Waiting& waiting, const Leaving& leaving,
                                    CURLcode& result) {
    state.leaving = &leaving;
    state.socket = &socket_;
    state.kept = socket_;
    errorBuffer_[0] = '\0';
    const RunEnd run = Run(easy_, &state, waiting, result);
    if (run != RunEnd::Done || !state.keptClosed)
        return run;
    // Given up before a byte left, the request goes on a new connection.
    state = TransferState{};
    state.leaving = &leaving;
    state.socket = &socket_;
    errorBuffer_[0] = '\0';
    if (!Set(easy_, CURLOPT_FRESH_CONNECT, 1L))
        return RunEnd::Failed;
    const RunEnd again = Run(easy_, &state, waiting, result);
    if (!Set(easy_, CURLOPT_FRESH_CONNECT, 0L))
        ready_ = false;
    return again;
}

HttpReply CurlMailConnection::Exchange(std::string_view target, const Waiting& waiting,
                                       const Leaving& leaving) {
    TransferState state;
    if (!hostUsable_) {
        state.reply.end = ExchangeEnd::NoConnection;
        return std::move(state.reply);
    }
    const Text targetText(target);
    if (!ready_ || target.size() > kRequestTargetLimit ||
        !Set(easy_, CURLOPT_REQUEST_TARGET, targetText.c_str()) || !Set(easy_, CURLOPT_PREREQDATA, &state) ||
        !Set(easy_, CURLOPT_HEADERDATA, &state) || !Set(easy_, CURLOPT_WRITEDATA, &state)) {
        state.reply.end = ExchangeEnd::Refused;
        return std::move(state.reply);
    }
    CURLcode result = CURLE_OK;
    const RunEnd run = Transfer(state, waiting, leaving, result);
    HttpReply& reply = state.reply;
    reply.requestSent = state.requestsHandedOver > 0;
    if (run == RunEnd::Cancelled) {
        reply.end = ExchangeEnd::Cancelled;
    } else if (state.withheld) {
        reply.end = ExchangeEnd::Withheld;
    } else if (!reply.requestSent) {
        reply.end =
            IsCertificateFailure(result) ? ExchangeEnd::CertificateRejected : ExchangeEnd::NoConnection;
        reply.failure = FailureText(result, errorBuffer_);
    } else if (run == RunEnd::Done && result == CURLE_OK && state.finalHeadEnded) {
        // A reply cut off inside its head is no reply, whatever libcurl
        // makes of the close.
        reply.end = ExchangeEnd::Complete;
    } else {
        reply.end = ExchangeEnd::NothingUsable;
        reply.breakdown = BreakdownOf(state, run, result, errorBuffer_);
    }
    if (reply.end != ExchangeEnd::Complete) {
        reply.body.clear();
        return std::move(reply);
    }
    // The code as libcurl read it; the reason phrase only if it stood on the
    // same status line, never one from a trailer or an interim head.
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    reply.status = static_cast<int>(code);
    if (state.headCode != reply.status || reply.status == 0)
        state.headReason.clear();
    reply.reasonPhrase = std::move(state.headReason);
    // The final head's Location, the last one if it came twice; libcurl
    // keeps interim heads and trailers apart.
    curl_header* location = nullptr;
    if (curl_easy_header(easy_, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK &&
        (location->amount == 1 ||
         curl_easy_header(easy_, "Location", location->amount - 1, CURLH_HEADER, -1, &location) == CURLHE_OK))
        reply.location = OneLine(location->value, kFailureLimit);
    return std::move(reply);
}

} // namespace

std::unique_ptr<MailConnection> OpenCurlMailConnection(const MailServer& server,
                                                       std::string_view connectionHost) {
    return std::make_unique<CurlMailConnection>(server, connectionHost);
}

} // namespace morvane
