/*
 * Turns what the windows supply into the plain values a send works on, and afterwards hands a
 * number the send settled back to the sender's profile.
 */
#include "send/send_request.h"

#include "mail/recipient_list.h"

#include <utility>

namespace morvane {

SendRequest MakeSendRequest(const SenderProfile& profile, const MailServer& server,
                            std::string_view recipients, Text subject, Text message, Text follows,
                            std::int64_t sentAt) {
    // Filled by position, so the order here must follow MailSubmission's members.
    MailSubmission mail{{profile.userId, profile.password, profile.serverNumber, profile.signature},
                        server,
                        CleanRecipientList(recipients),
                        std::move(subject),
                        std::move(message)};
    return {std::move(mail), std::move(follows), sentAt};
}

void SendResult::ApplyTo(SenderProfile& profile) const {
    // Without a value the profile keeps its number.
    if (outcome.defaultedServerNumber)
        profile.serverNumber = *outcome.defaultedServerNumber;
}

} // namespace morvane
