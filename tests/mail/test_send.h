// A send as the mail tests make it: user 4711 with password "geheim" on
// server number "1", subject "Betreff"; what varies is said at the call.
#pragma once

#include "mail/recipient_list.h"
#include "mail/send_mail.h"
#include "tests/support/scripted_http_server.h"

#include <string>

namespace morvane {

// The reply that confirms a recipient, as a server sends it.
inline const std::string kSuccessReply =
    test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet");

// The tests' submission to `recipients` as typed, cleaned as the program
// cleans them before a send.
inline MailSubmission AsTester(const MailServer& server, const Text& recipients,
                               const Text& message = "Hallo", const Text& subject = "Betreff") {
    return {{"4711", "geheim", "1", ""}, server, CleanRecipientList(recipients), subject, message};
}

inline SendOutcome SendAsTester(const MailServer& server, const Text& recipients, SendObserver& observer,
                                const Text& message = "Hallo") {
    return SendMail(AsTester(server, recipients, message), observer);
}

} // namespace morvane
