#include "app/recipient_check.h"

#include "app/main_window.h"
#include "platform/toolkit.h"

#include <algorithm>

namespace morvane {
namespace {

// SUB, the character made for standing in for one that cannot be held; a
// recipient name never has it.
constexpr char kSubstitute = '\x1A';

} // namespace

bool CheckRecipientCharacters() {
    if (HoldsOnlyCp1252(kRecipientField))
        return true;
    const Text list = GetTextSubstituting(kRecipientField, kSubstitute);
    const std::size_t at = list.find(kSubstitute);
    const std::size_t before = at == Text::npos ? Text::npos : list.rfind(';', at);
    const std::size_t begin = before == Text::npos ? 0 : before + 1;
    const std::size_t end = at == Text::npos ? Text::npos : list.find(';', at);
    Text recipient = list.substr(begin, end == Text::npos ? Text::npos : end - begin);
    std::replace(recipient.begin(), recipient.end(), kSubstitute, '?');
    ShowMessageBox("Fehler", "Der Empf\xE4nger \"" + TrimSpaces(recipient) +
                                 "\" enth\xE4lt ein Zeichen, das nicht gesendet werden kann.\n"
                                 "Es wurde nichts gesendet. Bitte korrigiere die Empf\xE4ngerliste.");
    return false;
}

} // namespace morvane
