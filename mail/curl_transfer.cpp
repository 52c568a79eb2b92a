#include "mail/curl_transfer.h"

#include "platform/tcp_socket.h"

#include <algorithm>
#include <cstddef>

namespace morvane {

// A piece of the server's or libcurl's text made fit for one line of a box:
// control bytes become spaces, and a long one is cut.
Text OneLine(std::string_view text, size_t limit) {
    Text line(text.substr(0, limit));
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
    return line;
}

// The bytes a TCP socket has moved so far, both ways: those of ours the peer
// acknowledged and those received. Empty when the kernel does not say.
std::optional<uint64_t> MovedBytes(curl_socket_t socket) {
    if (socket == CURL_SOCKET_BAD)
        return std::nullopt;
    return BytesMoved(static_cast<std::intptr_t>(socket));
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
    return ClosedOrSpokenByPeer(static_cast<std::intptr_t>(socket));
}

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

// libcurl's reason for a failed transfer, one line.
Text FailureText(CURLcode result, const char* errorBuffer) {
    if (errorBuffer[0] != '\0')
        return OneLine(errorBuffer, kFailureLimit);
    // A run that broke off on its own (the transfer could not be added or
    // polled) has no transfer error to name.
    return result == CURLE_OK ? Text("the transfer could not be run")
                              : OneLine(curl_easy_strerror(result), kFailureLimit);
}

} // namespace morvane
