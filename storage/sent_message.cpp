#include "storage/sent_message.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace morvane {
namespace {

int Rank(RecipientOutcome outcome) {
    switch (outcome) {
    case RecipientOutcome::Delivered:
        return 3;
    case RecipientOutcome::Unknown:
        return 2;
    case RecipientOutcome::Refused:
        return 1;
    case RecipientOutcome::NotSent:
        break;
    }
    return 0;
}

// A later send's outcome for a recipient taken into the combined one. A
// later send that made no request, or was refused, does not take back that
// an earlier request reached the recipient or may have: that one is not to
// get the message twice.
void Combine(SentRecipient& combined, const SentRecipient& later) {
    if (combined.outcome != RecipientOutcome::Delivered && Rank(later.outcome) >= Rank(combined.outcome)) {
        combined.outcome = later.outcome;
        combined.serverLine = later.serverLine;
    }
}

void AddSend(SentMessage& message, const SentRecord& send) {
    std::vector<SentRecipient>& recipients = message.combined.recipients;
    for (const SentRecipient& recipient : send.recipients) {
        const auto same = std::find_if(recipients.begin(), recipients.end(),
                                       [&](const SentRecipient& r) { return r.name == recipient.name; });
        if (same == recipients.end())
            recipients.push_back(recipient);
        else
            Combine(*same, recipient);
    }
}

} // namespace

std::vector<SentMessage> GroupSentMessages(std::vector<SentRecord> oldestFirst,
                                           const std::vector<SentLink>& links) {
    std::vector<SentMessage> messages;
    std::vector<std::size_t> latest; // per message: the place of its latest send
    std::map<Text, std::size_t, std::less<>> byNumber;
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
        SentRecord& send = oldestFirst[i];
        const SentLink link = i < links.size() ? links[i] : SentLink();
        std::size_t place = messages.size();
        if (!link.follows.empty()) {
            if (const auto found = byNumber.find(link.follows); found != byNumber.end())
                place = found->second;
            else
                byNumber.emplace(link.follows, place);
        }
        if (place == messages.size()) {
            SentMessage message;
            message.number = link.number;
            message.combined = send;
            message.combined.recipients.clear();
            messages.push_back(std::move(message));
            latest.push_back(i);
        }
        // Over a place taken for a send that was missing: this one is it.
        if (!link.number.empty())
            byNumber[link.number] = place;
        AddSend(messages[place], send);
        messages[place].sends.push_back(std::move(send));
        latest[place] = i;
    }
    std::vector<std::size_t> order(messages.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return latest[a] < latest[b]; });
    std::vector<SentMessage> ordered;
    ordered.reserve(messages.size());
    for (const std::size_t place : order)
        ordered.push_back(std::move(messages[place]));
    return ordered;
}

} // namespace morvane
