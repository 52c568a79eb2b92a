// The fixed texts of the send path, as cp1252 bytes ("\xFC" is "ü", "\xE4" is
// "ä"). The hex escapes end their literal so no following letter is read as a
// further hex digit.
#pragma once

#include "platform/text_operations.h"

#include <string>
#include <string_view>

namespace morvane {

// The last line of a reply that means "delivered, go on with the next one".
inline constexpr std::string_view kSuccessText = "Nachricht erfolgreich versendet";

// Shown under "Fehler" by the send action when userId or password is empty.
inline constexpr std::string_view kProfileMissingText =
    "Die Nachricht konnte nicht gesendet werden.\nBitte richte dein Profil ein.";

// The server could not be looked up or connected to.
inline constexpr std::string_view kServerUnreachableText =
    "Der Server kann zur Zeit nicht angesprochen werden.";

// More than the allowed number of ";" in the recipient list.
inline constexpr std::string_view kSpamLimitText = "Spamlimit \xFC"
                                                   "berschritten.\nMaximal 99 Empf\xE4"
                                                   "nger sind erlaubt.";

// Shown in place of a reply line that is empty or only spaces.
inline constexpr std::string_view kUnknownErrorText = "Unbekannter Fehler. Empf\xE4"
                                                      "nger unbekannt ?";

// Shown when the user stopped a send: how many of the recipients got it.
inline Text CancelledText(int reached, int count) {
    return "Senden abgebrochen.\nDie Nachricht wurde an " + std::to_string(reached) + " von " +
           std::to_string(count) +
           " Empf\xE4"
           "ngern gesendet.";
}

} // namespace morvane
