#include "mail/mail_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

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

// What the callbacks collect during one transfer.
struct TransferState {
    HttpReply reply;
    int requestsHandedOver = 0;
    std::optional<Clock::time_point> requestOut;
    Clock::time_point lastByte;
};

// Called by libcurl each time it is about to send the request on a live
// connection. The second call within one transfer is libcurl's own retry
// after the kept connection closed without a reply; the server may well have
// read the first copy, so the retry is refused and the transfer ends.
int OnRequestReady(void* user, char*, char*, int, int) {
    auto* state = static_cast<TransferState*>(user);
    if (++state->requestsHandedOver > 1)
        return CURL_PREREQFUNC_ABORT;
    state->requestOut = state->lastByte = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Keeps the final status line's code and reason phrase; an interim 1xx line
// is replaced by the one after it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->lastByte = Clock::now();
    std::string_view line(data, length);
    if (line.substr(0, 5) != "HTTP/")
        return length;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    state->reply.status = 0;
    state->reply.reasonPhrase.clear();
    const size_t codeAt = line.find(' ');
    if (codeAt == std::string_view::npos)
        return length;
    const std::string_view rest = line.substr(codeAt + 1);
    int code = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    if (error != std::errc())
        return length;
    state->reply.status = code;
    if (end < rest.data() + rest.size() && *end == ' ') {
        state->reply.reasonPhrase = Text(end + 1, rest.data() + rest.size());
        // A bare CR or other line end inside would break the box's line.
        std::replace_if(
            state->reply.reasonPhrase.begin(), state->reply.reasonPhrase.end(),
            [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    }
    return length;
}

// Keeps the body up to kReplyBodyLimit; returning less than was offered makes
// libcurl end the transfer with an error and drop the connection, so an
// endless reply cannot hold the send.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->lastByte = Clock::now();
    Text& body = state->reply.body;
    if (length > kReplyBodyLimit - body.size())
        return 0;
    body.append(data, length);
    return length;
}

// How a transfer loop ended.
enum class RunEnd { Done, Failed, TimedOut, Cancelled };

} // namespace

struct MailConnection::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* connectTo = nullptr;
    curl_slist* headers = nullptr;
    bool hostUsable = false;
    bool ready = false;
    Text url;
    std::chrono::milliseconds connectTimeout{};
    std::chrono::milliseconds replyTimeout{};
    std::chrono::milliseconds exchangeDeadline{};

    ~Handles() {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (multi != nullptr)
            curl_multi_cleanup(multi); // closes the connection still kept
        curl_slist_free_all(connectTo);
        curl_slist_free_all(headers);
    }

    // The options a request and a probe share: where to connect, how long to
    // try, and no proxy (an http_proxy in the environment must not reroute
    // the password digest).
    bool SetConnectOptions(CURL* handle) const {
        return Set(handle, CURLOPT_URL, url.c_str()) && Set(handle, CURLOPT_CONNECT_TO, connectTo) &&
               Set(handle, CURLOPT_PROXY, "") && Set(handle, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4) &&
               Set(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count())) &&
               Set(handle, CURLOPT_NOSIGNAL, 1L);
    }

    // Runs one transfer of `handle` to its end, asking `waiting` at least
    // every kWaitSlice whether to go on. With a state, a reply that is not
    // complete within exchangeDeadline of the request going out, or that stays
    // silent for replyTimeout, is given up.
    RunEnd Run(CURL* handle, TransferState* state, const Waiting& waiting, CURLcode& result) {
        result = CURLE_OK;
        if (curl_multi_add_handle(multi, handle) != CURLM_OK)
            return RunEnd::Failed;
        RunEnd end = RunEnd::Failed;
        Clock::time_point lastWaiting = Clock::now();
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            bool done = false;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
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
            if (state != nullptr && state->requestOut &&
                (now - *state->requestOut >= exchangeDeadline || now - state->lastByte >= replyTimeout)) {
                end = RunEnd::TimedOut;
                break;
            }
            if (now - lastWaiting >= kWaitSlice) {
                if (!waiting()) {
                    end = RunEnd::Cancelled;
                    break;
                }
                lastWaiting = Clock::now();
            }
            if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(kWaitSlice.count()), nullptr) != CURLM_OK)
                break;
        }
        // Taking out a transfer that has not finished closes its connection,
        // so no late byte of an abandoned reply is read as the next one. If
        // even that fails, the handles cannot be trusted with another request.
        if (curl_multi_remove_handle(multi, handle) != CURLM_OK)
            ready = false;
        return end;
    }
};

MailConnection::MailConnection(const MailServer& server, std::string_view connectionHost)
    : handles_(std::make_unique<Handles>()) {
    Handles& h = *handles_;
    h.hostUsable = IsUsableHost(connectionHost);
    h.connectTimeout = server.connectTimeout;
    h.replyTimeout = server.replyTimeout;
    h.exchangeDeadline = server.exchangeDeadline;
    h.multi = curl_multi_init();
    h.easy = curl_easy_init();
    if (h.multi == nullptr || h.easy == nullptr)
        return;
    h.url = "http://" + server.mailHost + "/";
    // Any host and port of the URL go to the connection host: the URL names
    // the mail host only for the request target and the Host header.
    const Text connectTo = "::" + Text(connectionHost) + ":" + std::to_string(server.port);
    h.connectTo = curl_slist_append(nullptr, connectTo.c_str());
    // "Accept:" with no value removes libcurl's default Accept header, leaving
    // Host as the only header; libcurl sends no User-Agent unless told to.
    h.headers = curl_slist_append(nullptr, "Accept:");
    if (h.connectTo == nullptr || h.headers == nullptr)
        return;

    h.ready = h.SetConnectOptions(h.easy) && Set(h.easy, CURLOPT_HTTPHEADER, h.headers) &&
              Set(h.easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) && Set(h.easy, CURLOPT_HTTPGET, 1L) &&
              Set(h.easy, CURLOPT_PREREQFUNCTION, OnRequestReady) &&
              Set(h.easy, CURLOPT_HEADERFUNCTION, OnHeader) && Set(h.easy, CURLOPT_WRITEFUNCTION, OnBody);
}

MailConnection::~MailConnection() = default;

bool MailConnection::Ready() const {
    return handles_->ready;
}

ExchangeEnd MailConnection::Probe(const Waiting& waiting) {
    Handles& h = *handles_;
    if (!h.ready)
        return ExchangeEnd::Refused;
    if (!h.hostUsable)
        return ExchangeEnd::NoConnection;
    CURL* probe = curl_easy_init();
    if (probe == nullptr)
        return ExchangeEnd::Refused;
    ExchangeEnd end = ExchangeEnd::Refused;
    // Closed as soon as it is made.
    if (h.SetConnectOptions(probe) && Set(probe, CURLOPT_CONNECT_ONLY, 1L) &&
        Set(probe, CURLOPT_FORBID_REUSE, 1L)) {
        CURLcode result = CURLE_OK;
        const RunEnd run = h.Run(probe, nullptr, waiting, result);
        end = run == RunEnd::Cancelled                    ? ExchangeEnd::Cancelled
              : run == RunEnd::Done && result == CURLE_OK ? ExchangeEnd::Complete
                                                          : ExchangeEnd::NoConnection;
    }
    curl_easy_cleanup(probe);
    return end;
}

HttpReply MailConnection::Exchange(std::string_view target, const Waiting& waiting) {
    Handles& h = *handles_;
    TransferState state;
    if (!h.hostUsable) {
        state.reply.end = ExchangeEnd::NoConnection;
        return std::move(state.reply);
    }
    const Text targetText(target);
    if (!h.ready || target.size() > kRequestTargetLimit ||
        !Set(h.easy, CURLOPT_REQUEST_TARGET, targetText.c_str()) ||
        !Set(h.easy, CURLOPT_PREREQDATA, &state) || !Set(h.easy, CURLOPT_HEADERDATA, &state) ||
        !Set(h.easy, CURLOPT_WRITEDATA, &state)) {
        state.reply.end = ExchangeEnd::Refused;
        return std::move(state.reply);
    }
    CURLcode result = CURLE_OK;
    const RunEnd run = h.Run(h.easy, &state, waiting, result);
    HttpReply& reply = state.reply;
    reply.requestSent = state.requestsHandedOver > 0;
    if (run == RunEnd::Cancelled)
        reply.end = ExchangeEnd::Cancelled;
    else if (!reply.requestSent)
        reply.end = ExchangeEnd::NoConnection;
    else if (run == RunEnd::Done && result == CURLE_OK)
        reply.end = ExchangeEnd::Complete;
    else
        reply.end = ExchangeEnd::NothingUsable;
    if (reply.end != ExchangeEnd::Complete)
        reply.body.clear();
    return std::move(reply);
}

} // namespace morvane
