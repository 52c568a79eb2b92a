/*
 * Builds the request target by appending the fields in a fixed order after the scheme and mail
 * host.
 */
#include "mail/mail_request.h"

#include "mail/query_encoding.h"

namespace morvane {

Text MailRequestTarget(std::string_view mailHost, const MailRequestFields& fields, Scheme scheme) {
    Text target(SchemeName(scheme));
    target += "://";
    target += mailHost;
    target += "/send_mail.php?from_id=";
    target += EncodeQueryValue(fields.userId);
    target += "&password=";
    // Goes in unencoded, so the digest must hold no byte with a meaning in a query, such as '&'.
    target += fields.passwordDigest;
    target += "&to=";
    target += EncodeQueryValue(fields.recipient);
    target += "&subject=";
    target += EncodeQueryValue(fields.subject);
    target += "&message=";
    target += EncodeQueryValue(fields.message);
    return target;
}

} // namespace morvane
