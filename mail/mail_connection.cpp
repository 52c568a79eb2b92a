#include "mail/mail_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

// Longest stretch without calling the waiting function; also the longest
// single sleep in the transfer loop, so time-outs are seen within this much.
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

// What the callbacks collect during one transfer.
struct TransferState {
    HttpReply reply;
    Clock::time_point lastByte;
};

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
// libcurl end the transfer and drop the connection, so an endless reply
// cannot hold the send.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->lastByte = Clock::now();
    Text& body = state->reply.body;
    const size_t room = kReplyBodyLimit - body.size();
    body.append(data, std::min(length, room));
    return length <= room ? length : 0;
}

long RequestBytesSent(CURL* easy) {
    long bytes = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &bytes);
    return bytes;
}

} // namespace

struct MailConnection::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* connectTo = nullptr;
    curl_slist* headers = nullptr;
    bool hostUsable = false;
    Text url;
    std::chrono::milliseconds connectTimeout{};
    std::chrono::milliseconds replyTimeout{};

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
    void SetConnectOptions(CURL* handle) const {
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo);
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    }

    // Runs one transfer of `handle` to its end, calling `waiting` at least
    // every kWaitSlice. With a state, a reply that stays silent for
    // replyTimeout after the request went out is given up.
    CURLcode Run(CURL* handle, TransferState* state, const std::function<void()>& waiting) const {
        if (curl_multi_add_handle(multi, handle) != CURLM_OK)
            return CURLE_FAILED_INIT;
        CURLcode result = CURLE_OK;
        bool done = false;
        bool requestOut = false;
        Clock::time_point lastWaiting = Clock::now();
        while (!done) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done)
                break;
            const Clock::time_point now = Clock::now();
            if (state != nullptr) {
                if (!requestOut && RequestBytesSent(handle) > 0) {
                    requestOut = true;
                    state->lastByte = now;
                }
                if (requestOut && now - state->lastByte >= replyTimeout) {
                    result = CURLE_OPERATION_TIMEDOUT;
                    break;
                }
            }
            if (now - lastWaiting >= kWaitSlice) {
                waiting();
                lastWaiting = Clock::now();
            }
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(kWaitSlice.count()), nullptr);
        }
        // Taking out a transfer that has not finished closes its connection,
        // so no late byte of an abandoned reply is read as the next one.
        curl_multi_remove_handle(multi, handle);
        return result;
    }
};

MailConnection::MailConnection(const MailServer& server, std::string_view connectionHost)
    : handles_(std::make_unique<Handles>()) {
    Handles& h = *handles_;
    h.hostUsable = IsUsableHost(connectionHost);
    h.connectTimeout = server.connectTimeout;
    h.replyTimeout = server.replyTimeout;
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

    h.SetConnectOptions(h.easy);
    curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h.easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h.easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h.easy, CURLOPT_WRITEFUNCTION, OnBody);
}

MailConnection::~MailConnection() = default;

bool MailConnection::Probe(const std::function<void()>& waiting) {
    Handles& h = *handles_;
    if (!h.hostUsable || h.multi == nullptr)
        return false;
    CURL* probe = curl_easy_init();
    if (probe == nullptr)
        return false;
    h.SetConnectOptions(probe);
    curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(probe, CURLOPT_FORBID_REUSE, 1L); // close it as soon as it is made
    const CURLcode result = h.Run(probe, nullptr, waiting);
    curl_easy_cleanup(probe);
    return result == CURLE_OK;
}

HttpReply MailConnection::Exchange(std::string_view target, const std::function<void()>& waiting) {
    Handles& h = *handles_;
    if (!h.hostUsable || h.multi == nullptr || h.easy == nullptr)
        return {};
    TransferState state;
    const Text targetText(target);
    curl_easy_setopt(h.easy, CURLOPT_REQUEST_TARGET, targetText.c_str());
    curl_easy_setopt(h.easy, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(h.easy, CURLOPT_WRITEDATA, &state);
    h.Run(h.easy, &state, waiting);
    state.reply.requestSent = RequestBytesSent(h.easy) > 0;
    return std::move(state.reply);
}

} // namespace morvane
