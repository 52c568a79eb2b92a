// What the dialog "Gesendete Nachrichten" shows of a sent record, and how
// its search and its buttons read one. Plain functions over cp1252 texts.
#pragma once

#include "storage/sent_record.h"

#include <cstdint>
#include <string_view>

namespace morvane {

// Local date and time, "dd.mm.yyyy hh:mm"; empty for a time the system
// cannot show.
Text SentAtText(std::int64_t sentAt);

// "1 von 3": recipients the server confirmed, of the whole list.
Text DeliveredText(const SentRecord& record);

// A recipient's name as a cell shows it: "(leer)" for the empty one.
Text RecipientText(const SentRecipient& recipient);

// "zugestellt", "abgelehnt: <the server's line>" ("abgelehnt: (leere
// Antwort)" for an empty one), "unbekannt", "nicht gesendet".
Text OutcomeText(const SentRecipient& recipient);

// The message as every recipient got it: with the signature block below it.
Text SentMessageText(const SentRecord& record);

// The recipients worth sending again, each followed by ";": first those that
// got no request, then the refused ones, each in list order; never one whose
// outcome is unknown. What "Rest eintragen" of the send's own box put into
// the recipient field.
Text RestRecipients(const SentRecord& record);

// cp1252 text with its capital letters made small (A-Z, À-Þ, Š, Œ, Ž, Ÿ),
// for a search that ignores case.
Text FoldCase(std::string_view text);

// Subject, message and every recipient name, case folded and one a line:
// what the search looks through.
Text SearchableText(const SentRecord& record);

// True when the folded search text is part of the searchable text; an empty
// search finds every record.
bool Finds(std::string_view searchable, std::string_view foldedSearch);

} // namespace morvane
