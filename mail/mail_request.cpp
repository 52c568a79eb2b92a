/*
 * Cuts the request target around the recipient: the constructor encodes everything else once into
 * a head and a tail, and each target is then the head, the encoded recipient and the tail joined.
 */
#include "mail/mail_request.h"

#include "mail/query_encoding.h"

namespace morvane {

Text MailRequestTarget(std::string_view mailHost, const MailRequestFields& fields, Scheme scheme) {
    return MailRequestTargets(mailHost, fields, scheme).For(fields.recipient);
}

MailRequestTargets::MailRequestTargets(std::string_view mailHost, const MailRequestFields& fields,
                                       Scheme scheme)
    : head_(SchemeName(scheme)) {
    head_ += "://";
    head_ += mailHost;
    head_ += "/send_mail.php?from_id=";
    head_ += EncodeQueryValue(fields.userId);
    head_ += "&password=";
    // Goes in unencoded, so it must hold only bytes that can stand in a query, as hex digits do.
    head_ += fields.passwordDigest;
    head_ += "&to=";
    tail_ = "&subject=";
    tail_ += EncodeQueryValue(fields.subject);
    tail_ += "&message=";
    tail_ += EncodeQueryValue(fields.message);
}

Text MailRequestTargets::For(std::string_view recipient) const {
    const Text encoded = EncodeQueryValue(recipient);
    Text target;
    target.reserve(head_.size() + encoded.size() + tail_.size());
    target += head_;
    target += encoded;
    target += tail_;
    return target;
}

std::size_t MailRequestTargets::LengthFor(std::string_view recipient) const {
    // The recipient is encoded just to be measured, since its length can grow: the single byte
    // 0xE4 counts as three, "%E4".
    return head_.size() + EncodeQueryValue(recipient).size() + tail_.size();
}

} // namespace morvane
