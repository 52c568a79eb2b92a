// One transfer of a request over libcurl, as the MailConnection of
// curl_mail_connection.cpp runs it: what its callbacks collect of the reply
// (the request leaving, the heads, the body, each within its bound), the
// byte counts for its silence clock, the look at a kept connection, and, when
// it failed, what broke it and libcurl's reason in one line. Part of the
// transport module; nothing here is shown to the user as it is.
#pragma once

#include "mail/mail_connection.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

using Clock = std::chrono::steady_clock;

// The longest failure reason kept for the user's eyes.
inline constexpr std::size_t kFailureLimit = 300;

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

// How a transfer loop ended.
enum class RunEnd { Done, Failed, TimedOut, Cancelled };

// A piece of the server's or libcurl's text fit for one line of a box:
// control bytes become spaces, and a long one is cut after `limit` bytes.
Text OneLine(std::string_view text, std::size_t limit);

// The bytes a TCP socket has moved so far, both ways; none when the kernel
// does not say.
std::optional<std::uint64_t> MovedBytes(curl_socket_t socket);

// Whether no request may go out on a connection kept from an earlier one:
// the server has closed it, or sent on it unasked.
bool ClosedByServer(curl_socket_t socket);

// The callbacks, for CURLOPT_PREREQFUNCTION, CURLOPT_HEADERFUNCTION and
// CURLOPT_WRITEFUNCTION, each with a TransferState as its data.
int OnRequestReady(void* user, char*, char*, int, int);
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);

bool IsCertificateFailure(CURLcode result);

// What kept the request, once out, from its complete reply; `reason` is
// libcurl's word for the failure.
Breakdown BreakdownOf(const TransferState& state, RunEnd run, CURLcode result, std::string_view reason);

// libcurl's reason for a failed transfer, one line.
Text FailureText(CURLcode result, const char* errorBuffer);

} // namespace morvane
