#include "send/delivered_index.h"

#include "storage/sent_message.h"
#include "text/text_operations.h"

#include <QCryptographicHash>

#include <algorithm>
#include <unordered_set>

namespace morvane {
namespace {

// Subject and text as one key: the subject's length first, so that no
// subject and text run into each other as another pair would. The texts
// themselves (a tribe notice of 10 KB, a thousand of them) are not kept.
std::string KeyOf(const Text& subject, const Text& message) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::string length = std::to_string(subject.size()) + ":";
    hash.addData(QByteArrayView(length.data(), static_cast<qsizetype>(length.size())));
    hash.addData(QByteArrayView(subject.data(), static_cast<qsizetype>(subject.size())));
    hash.addData(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
    const QByteArray digest = hash.result();
    return std::string(digest.constData(), static_cast<std::size_t>(digest.size()));
}

} // namespace

DeliveredIndex DeliveredIndex::FromLog(SentLogLoad log) {
    DeliveredIndex index;
    // Oldest message first, by its latest send: the newest decides which
    // message a follow-up continues.
    for (const SentMessage& message : GroupSentMessages(std::move(log.records), log.links))
        for (const SentRecord& send : message.sends)
            index.Add(send, message.number);
    return index;
}

void DeliveredIndex::Add(const SentRecord& send, const Text& first) {
    Message& message = messages_[KeyOf(send.subject, send.message)];
    message.first = first;
    for (const SentRecipient& recipient : send.recipients) {
        if (recipient.outcome != RecipientOutcome::Delivered)
            continue;
        std::int64_t& at = message.reachedAt[TrimSpaces(recipient.name)];
        at = std::max(at, send.sentAt);
    }
}

AlreadyReached DeliveredIndex::Look(const Text& subject, const Text& message,
                                    const std::vector<Text>& list) const {
    AlreadyReached reached;
    const auto found = messages_.find(KeyOf(subject, message));
    if (found == messages_.end())
        return reached;
    for (const Text& name : list) {
        const auto at = found->second.reachedAt.find(name);
        if (at == found->second.reachedAt.end())
            continue;
        reached.recipients.push_back(name);
        reached.lastAt = std::max(reached.lastAt, at->second);
    }
    if (!reached.recipients.empty())
        reached.first = found->second.first;
    return reached;
}

std::vector<Text> WithoutReached(const std::vector<Text>& list, const std::vector<Text>& reached) {
    const std::unordered_set<Text> have(reached.begin(), reached.end());
    std::vector<Text> others;
    for (const Text& name : list)
        if (have.count(name) == 0)
            others.push_back(name);
    return others;
}

} // namespace morvane
