/*
 * Strips mnemonic markers from button texts, so that accessible names carry none.
 */
#include "widgets/mnemonic.h"

#include <QAbstractButton>

namespace morvane {

QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping one "&" keeps the next character whatever it is; a final "&" stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

void SetMnemonicText(QAbstractButton& button, const QString& text) {
    button.setText(text);
    button.setAccessibleName(WithoutMnemonic(text));
}

} // namespace morvane
