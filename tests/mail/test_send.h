// A send as the mail tests make it: user 4711 with password "geheim" on
// server number "1", subject "Betreff"; what varies is said at the call.
#pragma once

#include "mail/send_mail.h"
#include "tests/support/scripted_http_server.h"

#include <string>

namespace morvane {

// The reply that confirms a recipient, as a server sends it.
inline const std::string kSuccessReply =
    test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet");

inline SendOutcome SendAsTester(const MailServer& server, const Text& recipients, SendObserver& observer,
                                const Text& message = "Hallo") {
    SenderProfile profile{"4711", "geheim", "1", ""};
    return SendMail(profile, "4711", "geheim", recipients, "Betreff", message, server, observer);
}

} // namespace morvane
