/*
 * Turns a stored send record into the strings shown in cells and into search and resend text, with
 * no state beyond one constant table. Searching takes two steps: SearchableText folds a record's
 * text, then Finds compares plain bytes, so the typed search has to go through FoldCase first.
 */
#include "dialogs/sent_record_texts.h"

#include "mail/recipient_list.h"
#include "mail/signature_block.h"

#include <array>
#include <ctime>
#include <string>

namespace morvane {
namespace {

// Built at compile time. Each byte starts out mapped to itself, so digits, punctuation and ß
// (0xDF) pass through folding unchanged.
constexpr std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
    // À to Þ, but not the multiplication sign ×.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
    // These four don't follow the distance of 32 used above: Š moves by 16, Ÿ by 96.
    table[0x8A] = 0x9A; // Š
    table[0x8C] = 0x9C; // Œ
    table[0x8E] = 0x9E; // Ž
    table[0x9F] = 0xFF; // Ÿ
    return table;
}();

} // namespace

Text SentAtText(std::int64_t sentAt) {
    const std::time_t time = static_cast<std::time_t>(sentAt);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    char text[32];
    // A four-digit year makes 16 characters; strftime returns 0 when the result does not fit,
    // which gives an empty text.
    const std::size_t length = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return Text(text, length);
}

Text DeliveredText(const SentRecord& record) {
    return std::to_string(DeliveredCount(record)) + " von " + std::to_string(record.recipients.size());
}

Text RecipientText(const SentRecipient& recipient) {
    return recipient.name.empty() ? Text("(leer)") : recipient.name;
}

Text OutcomeText(const SentRecipient& recipient) {
    Text text(OutcomeWord(recipient.outcome));
    // Trimming only decides whether the line counts as empty; otherwise it is shown untrimmed.
    if (recipient.outcome == RecipientOutcome::Refused)
        text += ": " +
                (TrimSpaces(recipient.serverLine).empty() ? Text("(leere Antwort)") : recipient.serverLine);
    return text;
}

Text SentMessageText(const SentRecord& record) {
    return WithSignatureBlock(record.message, record.signature);
}

Text RestRecipients(const SentRecord& record) {
    // As the send's own box has it: first those that got no request, then
    // the refused ones; never one whose outcome is unknown, as that one may
    // have the message.
    Text rest;
    // One pass per outcome sets the order: A refused, B not sent, C unknown gives "B;A;".
    for (const RecipientOutcome wanted : {RecipientOutcome::NotSent, RecipientOutcome::Refused})
        for (const SentRecipient& recipient : record.recipients)
            if (recipient.outcome == wanted)
                rest += recipient.name + ";";
    return rest;
}

Text FoldCase(std::string_view text) {
    Text folded(text);
    // Where char is signed, bytes from 0x80 up are negative; the unsigned cast keeps the table
    // index within 0 to 255.
    for (char& c : folded)
        c = static_cast<char>(kFolded[static_cast<unsigned char>(c)]);
    return folded;
}

Text SearchableText(const SentRecord& record) {
    // The line breaks keep a one-line search from matching across two fields.
    Text text = record.subject + "\n" + record.message;
    for (const SentRecipient& recipient : record.recipients)
        text += "\n" + recipient.name;
    return FoldCase(text);
}

bool Finds(std::string_view searchable, std::string_view foldedSearch) {
    return searchable.find(foldedSearch) != std::string_view::npos;
}

} // namespace morvane
