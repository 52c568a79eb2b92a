// The MailConnection over libcurl's multi interface.
//
// libcurl on its own would send a request again on a new connection when the
// kept one closes before any byte of the reply came; that second copy is
// refused here, and the exchange ends as one whose reply brought nothing.
// What is done instead is to look at a kept connection right before the
// request would leave on it (after the caller's leaving function, which may
// take a moment): one the server has closed by then is given up before a
// byte of the request went out, and the request leaves on a new one.
#include "mail/curl_transfer.h"
#include "mail/curl_transport.h"

#include "platform/tcp_socket.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace morvane {
namespace {

// Longest stretch without calling the waiting function; also the longest
// single sleep in the transfer loop, so time limits and "stop" are seen
// within this much.
constexpr std::chrono::milliseconds kWaitSlice{50};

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

// Sets one option and says whether libcurl took it: an option it refuses is
// left unset (a refused request target, for one, is cleared), so going on
// regardless would send something else than was meant.
template <typename Value> bool Set(CURL* handle, CURLoption option, Value value) {
    return curl_easy_setopt(handle, option, value) == CURLE_OK;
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
    return CloseTcpSocket(static_cast<std::intptr_t>(socket));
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
