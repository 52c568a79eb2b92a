/*
 * Turns two kinds of send failure into German text for the user. An HTTP error status selects a
 * piece of advice that SendMail stores beside the server's status line, while an exchange that
 * broke before a complete reply selects the message itself. Both are plain lookups without shared
 * state, so neither depends on the other or on call order.
 */
#include "mail/server_messages.h"

namespace morvane {

// The views point at string literals and stay valid after the return, so the caller need not copy
// them at once.
std::string_view HttpStatusAdvice(int status) {
    switch (status) {
    case 400:
        return "Der Server hat die Anfrage als fehlerhaft abgewiesen.";
    case 403:
        return "Der Server verweigert den Zugriff auf das Mail-Skript; pr\xFC"
               "fe Benutzer-ID, Passwort und Servernummer im Profil.";
    case 404:
        return "Der Server kennt das Mail-Skript nicht; pr\xFC"
               "fe die Servernummer im Profil.";
    case 408:
        return "Der Server hat zu lange auf die Anfrage gewartet; bitte versuche es noch einmal.";
    case 413:
        return "Die Anfrage ist dem Server zu gro\xDF; bitte k\xFC"
               "rze die Nachricht.";
    case 414:
        // Apache and nginx take request lines of about 8 KB by default, and
        // every umlaut or special character takes three bytes in it.
        return "Die Nachricht ist f\xFC"
               "r den Server zu lang (Umlaute und Sonderzeichen z\xE4"
               "hlen dreifach); bitte k\xFC"
               "rze sie.";
    case 429:
        return "Der Server nimmt gerade zu viele Anfragen entgegen; bitte warte einige Minuten.";
    case 500:
        return "Auf dem Server ist ein interner Fehler aufgetreten; bitte versuche es sp\xE4"
               "ter noch einmal.";
    case 502:
        return "Ein vorgeschalteter Server hat keine g\xFC"
               "ltige Antwort bekommen; bitte versuche es sp\xE4"
               "ter noch einmal.";
    case 503:
        return "Der Server ist zur Zeit \xFC"
               "berlastet oder wird gewartet; bitte versuche es sp\xE4"
               "ter noch einmal.";
    case 504:
        return "Ein vorgeschalteter Server hat nicht rechtzeitig geantwortet; bitte versuche es sp\xE4"
               "ter noch einmal.";
    // SendMail stores this empty result too, so 401 after an earlier recipient's 503 clears the
    // 503 advice.
    default:
        return {};
    }
}

Text TransportFailureText(Breakdown breakdown) {
    Text what;
    // There is no default: a new Breakdown value without a case would leave `what` empty, and the
    // message would start with a line break.
    switch (breakdown) {
    case Breakdown::ConnectionLost:
        what = "Die Verbindung zum Server brach ab, bevor seine Antwort kam.";
        break;
    case Breakdown::ReplyCut:
        what = "Die Antwort des Servers brach mittendrin ab.";
        break;
    case Breakdown::ReplyBroken:
        what = "Die Antwort des Servers war keine lesbare HTTP-Antwort.";
        break;
    case Breakdown::NoAnswerInTime:
        what = "Der Server hat nicht rechtzeitig geantwortet.";
        break;
    case Breakdown::ReplyTooLarge:
        what = "Die Antwort des Servers war zu lang und wurde nicht gelesen.";
        break;
    // Returns early, so the sentence about the uncertain delivery is not added.
    case Breakdown::None:
        return Text(kUnknownErrorText);
    }
    // Names no recipient; with several, SendMail's summary adds the name, with one this sentence
    // stands alone.
    return what + "\nOb der Empf\xE4"
                  "nger, an den gerade gesendet wurde, die Nachricht bekommen hat, ist unbekannt.";
}

} // namespace morvane
