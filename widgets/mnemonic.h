// Texts with a mnemonic: "&Neuer Name" shows "Neuer Name" with the N
// underlined, and Alt+N presses the button (or, for a label, goes to the
// field it names). Screen readers and tests know the control by the text
// as it reads, without the marker.
#pragma once

#include <QString>

class QAbstractButton;

namespace morvane {

// The text as it reads: each "&" that marks a letter dropped, "&&" as "&".
QString WithoutMnemonic(const QString& text);

// Gives the button the text, and the text as it reads as its accessible name.
void SetMnemonicText(QAbstractButton& button, const QString& text);

} // namespace morvane
