// The entry format of the log of sent messages (sent_log.h): bytes made from
// sends, and sends put together from bytes. Nothing here touches the file.
//
// The file is a sequence of entries, oldest first, each written whole at the
// end of the file and never changed in place:
//
//   #gesendet <payload length> <MD5 of the payload, 32 lower-case hex digits> LF
//   <payload>
//
// The payload is a sequence of fields, each "<name> <value length> LF <value
// bytes> LF". Values are cp1252 bytes, taken as they are. A length has at
// most kMaxSentLogLengthDigits digits. The first field says what the entry
// is:
//
//   zeit     A whole send (what earlier versions wrote, and what a send whose
//            step-by-step record failed is written as): zeit (seconds since
//            1970 UTC, decimal), betreff, nachricht, signatur, then per
//            recipient an (the name), ergebnis (one of the words of
//            OutcomeWord) and, for "abgelehnt" only, antwort (the server's
//            line). Between signatur and the first an, a send written whole
//            by this version may hold sendung (its number) and folgt (below).
//   beginn   A send opens, before its first request: beginn (the send's
//            number, decimal, which its later entries repeat), zeit,
//            betreff, nachricht, signatur, folgt (only for a follow-up: the
//            number of the first send of the message it continues),
//            anfragen (the word "vermerkt": the send writes an anfrage
//            before each request, below), then an (the name) for every
//            recipient of the list. Every recipient starts "nicht gesendet".
//   anfrage  The request to one recipient is about to go out: anfrage (the
//            send's number) and nummer (the recipient's place in the list,
//            from 0). It is on the disk before the request leaves.
//   sendung  One recipient's outcome, written as soon as its reply is read:
//            sendung (the send's number), nummer (the recipient's place in
//            the list, from 0), ergebnis and, for "abgelehnt", antwort. The
//            end of the send adds the outcomes the replies did not settle;
//            the last entry for a recipient counts.
//   ende     The send is over: ende (the send's number).
//
// A send whose beginn holds "anfragen vermerkt" (every send this version
// records) has an anfrage for each recipient whose request may have gone
// out, so it tells exactly, ended or not: a recipient with an outcome has
// that one, one with an anfrage and no outcome reads "unbekannt" (a request
// out, no reply recorded), and every other one "nicht gesendet". Sends of
// earlier versions have no anfrage; one of them without "ende" was cut
// short, and the recipient after the last one with an outcome reads
// "unbekannt" when the send would have gone on to it. A send that has no
// "ende" is open. Entries of a send whose "beginn" is missing belong to
// nothing and are skipped.
//
// A message and its follow-ups are separate sends here; GroupSentMessages
// puts them together. Sends written before follow-ups were recorded have no
// folgt: each stands as a message of its own. (Versions before follow-ups
// take an entry with folgt or sendung for a damaged one: they skip it, and
// their rewrites leave it out. Versions before anfrage skip those entries
// and the opening that holds anfragen, with the send behind it.)
//
// An entry is whole or absent: one that a kill or a power cut tore, or bytes
// that got garbled or were appended by hand, fail the length, the checksum or
// the field rules and are skipped; reading goes on at the next "#gesendet "
// found after them, so every entry before and after stays. Only entries whose
// checksum matches are trusted: a header whose length runs into the entries
// behind it never takes them along.
#pragma once

#include "storage/sent_record.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// Nine digits: any length below a billion bytes.
inline constexpr std::size_t kMaxSentLogLengthDigits = 9;

// One whole entry for the record ("zeit" first): header and payload. The
// link's fields are written when they are not empty.
Text SentLogEntry(const SentRecord& record, const SentLink& link = {});

// The entries of a send recorded as it goes, under the send's `number`: its
// opening (the record's time, texts and recipient names, the message it
// follows when `follows` is not empty, and "anfragen vermerkt"), the request
// to a recipient about to go out, one recipient's outcome, its end.
Text OpeningEntry(const Text& number, const SentRecord& record, const Text& follows);
Text RequestEntry(const Text& number, std::size_t index);
Text OutcomeEntry(const Text& number, std::size_t index, const SentRecipient& recipient);
Text EndEntry(const Text& number);

// An entry found in the bytes, its checksum verified.
struct SentLogFrame {
    std::size_t start = 0; // of the header
    std::size_t size = 0;  // header and payload
    std::string_view payload;
    std::string_view digest;
};

// One send, put together from its entries.
struct LoggedSend {
    SentRecord record;
    std::vector<std::size_t> frames; // its entries, places in SentLogScan::frames
    bool open = false;               // opened, and no "ende" yet
    Text number;                     // empty for a whole entry
    SentLink link;
    // The recipients "unbekannt" for want of an outcome, whose request may
    // have been out when the send was cut short: of an open send of an
    // earlier version, the one after the last with an outcome; of one that
    // notes its requests, each with an anfrage and no outcome.
    std::vector<std::size_t> inFlight;
};

struct SentLogScan {
    std::vector<SentLogFrame> frames; // every verified entry, in file order
    std::vector<LoggedSend> sends;    // in the order they opened

    // The bytes of the send's entries, headers included.
    std::size_t SizeOf(const LoggedSend& send) const;
};

// Every send of the bytes, with all its entries; whatever is not a whole
// entry is skipped. The views point into `bytes`.
SentLogScan ScanSentLog(std::string_view bytes);

// How many sends the bytes hold and whether one of them never ended, from
// the headers and first fields alone: no checksum, so a damaged entry may
// count or a torn one hide the next. Good enough to decide when to rewrite
// or load the file whole, which then trusts only verified entries, and
// quick even for a full file.
struct SentLogQuickLook {
    std::size_t sends = 0;
    bool anyOpen = false;
};

SentLogQuickLook LookQuicklyAtSentLog(std::string_view bytes);

} // namespace morvane
