// What one "Absenden" is, below the windows: the request it starts from and
// the result it ends with. Both are plain values, copied into and out of the
// send's worker, so that the worker shares nothing with the windows.
#pragma once

#include "mail/mail_server.h"
#include "mail/send_mail.h"
#include "storage/sender_profile.h"

#include <cstdint>
#include <string_view>

namespace morvane {

struct SendRequest {
    // What SendMail delivers: the sender's fields, the server, subject and
    // message, and the recipient list cleaned once, here, for everything
    // that follows (the send, its record in the log, what is left to send
    // again).
    MailSubmission mail;
    Text follows;            // the first send of the message this one continues, else empty
    std::int64_t sentAt = 0; // seconds since the epoch, for the log
};

// The request for sending `subject` and `message` from `profile` through
// `server` to `recipients` as typed (";" between names, cleaned here by
// CleanRecipientList).
SendRequest MakeSendRequest(const SenderProfile& profile, const MailServer& server,
                            std::string_view recipients, Text subject, Text message, Text follows,
                            std::int64_t sentAt);

struct SendResult {
    SendOutcome outcome;
    // Empty when the log took the send; else the text of a "Fehler" box.
    Text logProblem;
    // The send's number in the log; empty when no request went out.
    Text number;

    // What the send changed of the sender: a blank server number is now the
    // one it was sent to (outcome.defaultedServerNumber). In memory only.
    void ApplyTo(SenderProfile& profile) const;
};

} // namespace morvane
