// The fixed texts of the send path, as cp1252 bytes ("\xFC" is "ü", "\xE4" is
// "ä"). The hex escapes end their literal so no following letter is read as a
// further hex digit.
#pragma once

#include "mail/mail_connection.h"
#include "text/text_operations.h"

#include <string>
#include <string_view>

namespace morvane {

// The last line of a reply that means "delivered, go on with the next one".
inline constexpr std::string_view kSuccessText = "Nachricht erfolgreich versendet";

// The line the server answers for a name it has no player of. Such a
// refusal costs that one recipient and never counts toward the stop after
// two refusals in a row.
inline constexpr std::string_view kUnknownRecipientLine = "Empf\xE4"
                                                          "nger unbekannt";

// Shown under "Fehler" by the send action when userId or password is empty.
inline constexpr std::string_view kProfileMissingText =
    "Die Nachricht konnte nicht gesendet werden.\nBitte richte dein Profil ein.";

// The server could not be looked up or connected to.
inline constexpr std::string_view kServerUnreachableText =
    "Der Server kann zur Zeit nicht angesprochen werden.";

// The server's certificate failed verification when the send connected;
// nothing went out.
inline constexpr std::string_view kCertificateRejectedText =
    "Das Zertifikat des Servers konnte nicht \xFC"
    "berpr\xFC"
    "ft werden.\nDie Nachricht wurde an niemanden gesendet.";

// Over http, the server sent the request on to an https address: one
// sentence below the status line. The program follows no redirect.
inline constexpr std::string_view kHttpsRequiredText =
    "Der Server verlangt eine verschl\xFC"
    "sselte Verbindung (HTTPS); dazu muss das Programm mit SERVER_SCHEME=https gebaut werden.";

// More than the allowed number of ";" in the recipient list.
inline constexpr std::string_view kSpamLimitText = "Spamlimit \xFC"
                                                   "berschritten.\nMaximal 99 Empf\xE4"
                                                   "nger sind erlaubt.";

// Shown in place of a reply line that is empty or only spaces.
inline constexpr std::string_view kUnknownErrorText = "Unbekannter Fehler. Empf\xE4"
                                                      "nger unbekannt ?";

// Shown under "Fehler" when a request would be longer than the network layer
// can send; no request went out.
inline constexpr std::string_view kMessageTooLongText =
    "Die Nachricht konnte nicht gesendet werden.\nBetreff, Nachricht und Empf\xE4"
    "nger ergeben zusammen eine zu lange Anfrage. Bitte k\xFC"
    "rze die Nachricht.";

// Shown under "Fehler" when the network layer refused to take a request (it
// could not be set up, or would not accept an option).
inline constexpr std::string_view kRequestRefusedText =
    "Die Nachricht konnte nicht gesendet werden.\nDie Netzwerkanfrage lie\xDF"
    " sich nicht vorbereiten.";

// How many of the recipients the server confirmed, as one sentence.
inline Text SentToText(int confirmed, int count) {
    return "Die Nachricht wurde an " + std::to_string(confirmed) + " von " + std::to_string(count) +
           " Empf\xE4"
           "ngern gesendet.";
}

// Shown under "Fehler" when the recipient field holds no name once it is
// cleaned (only spaces and ";"); nothing went out.
inline constexpr std::string_view kNoRecipientText =
    "Die Nachricht konnte nicht gesendet werden.\nDie Empf\xE4"
    "ngerliste enth\xE4lt keinen Namen.";

// The send ended because two recipients in a row were refused: the server
// then most likely refuses the sender (password, a limit), not a name.
inline constexpr std::string_view kStoppedAfterTwoRefusalsText =
    "Zwei Empf\xE4"
    "nger nacheinander wurden abgelehnt; an die \xFC"
    "brigen wurde nichts gesendet.";

// How many of the recipients the server confirmed, for a send that went on
// past a refusal.
inline Text DeliveredToText(int confirmed, int count) {
    return "Die Nachricht wurde an " + std::to_string(confirmed) + " von " + std::to_string(count) +
           " Empf\xE4"
           "ngern zugestellt.";
}

// Below the server's line after a send that every recipient confirmed.
inline Text AllDeliveredText(int count) {
    if (count == 1)
        return "An den Empf\xE4"
               "nger zugestellt.";
    return "An alle " + std::to_string(count) +
           " Empf\xE4"
           "nger zugestellt.";
}

// Shown under "Fehler" when the network layer refused the request for a
// recipient after earlier ones had been served.
inline Text RequestRefusedMidwayText(int confirmed, int count) {
    return "Die Netzwerkanfrage f\xFCr den n\xE4"
           "chsten Empf\xE4"
           "nger lie\xDF sich nicht vorbereiten.\n" +
           SentToText(confirmed, count);
}

// Shown when a new connection for a later recipient could not be made (the
// server had closed the one before): who got the message all the same.
inline Text ServerUnreachableMidwayText(int confirmed, int count) {
    return Text(kServerUnreachableText) + "\n" + SentToText(confirmed, count);
}

// Shown when the certificate of a new connection for a later recipient
// failed verification.
inline Text CertificateRejectedMidwayText(int confirmed, int count) {
    return "Das Zertifikat des Servers konnte beim erneuten Verbinden nicht \xFC"
           "berpr\xFC"
           "ft werden.\n" +
           SentToText(confirmed, count);
}

// Shown when the user stopped a send: how many recipients the server
// confirmed, and whether one more may have it (its reply was still awaited
// when the wait was stopped).
inline Text CancelledText(int confirmed, int count, bool oneUnknown) {
    Text text = "Senden abgebrochen.\n" + SentToText(confirmed, count);
    if (oneUnknown)
        text += "\nOb der Empf\xE4"
                "nger, an den gerade gesendet wurde, sie bekommen hat, ist unbekannt.";
    return text;
}

// One sentence that tells the user what a common HTTP status outside 2xx
// means for them; empty for the others.
std::string_view HttpStatusAdvice(int status);

// What broke the exchange with a recipient whose request went out: what
// happened, in words, and that it is unknown whether the recipient got the
// message.
Text TransportFailureText(Breakdown breakdown);

// The log of sent messages could not take the entry that must be on the
// disk before a request leaves (`reason`, the system's word for why): the
// send ended there, and how many had got the message.
inline Text RecordRefusedText(const Text& reason, int confirmed, int count) {
    return "Die Sendung konnte nicht in der Liste der gesendeten Nachrichten vermerkt werden: " + reason +
           "\nDamit keine Nachricht ohne Vermerk hinausgeht, wurde das Senden hier beendet.\n" +
           SentToText(confirmed, count);
}

} // namespace morvane
