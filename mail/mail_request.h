// The request target of one mail request.
#pragma once

#include "mail/mail_server.h"
#include "text/text_operations.h"

#include <cstddef>
#include <string_view>

namespace morvane {

// What one request carries besides the mail host.
struct MailRequestFields {
    std::string_view userId;
    std::string_view passwordDigest; // already digested, sent as it is
    std::string_view recipient;
    std::string_view subject;
    std::string_view message; // with its signature block
};

// The absolute-form target "http://<mailHost>/send_mail.php?from_id=...&
// password=...&to=...&subject=...&message=..." ("https://..." over https).
// Every value except the digest goes through EncodeQueryValue; the user ID
// too, so that a hand-edited profile cannot add parameters (digits encode to
// themselves).
Text MailRequestTarget(std::string_view mailHost, const MailRequestFields& fields,
                       Scheme scheme = Scheme::Http);

// The targets of one message to many recipients, as MailRequestTarget makes
// them: everything but the recipient is encoded once, so that the request
// to each costs a copy rather than a new encoding of the whole message.
class MailRequestTargets {
  public:
    // fields.recipient is not looked at.
    MailRequestTargets(std::string_view mailHost, const MailRequestFields& fields,
                       Scheme scheme = Scheme::Http);

    Text For(std::string_view recipient) const;
    // For(recipient).size(), without making it.
    std::size_t LengthFor(std::string_view recipient) const;

  private:
    Text head_; // up to "&to="
    Text tail_; // from "&subject="
};

} // namespace morvane
