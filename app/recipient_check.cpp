/*
 * Tests the whole recipient text against cp1252 first and splits it at ";" only when that fails,
 * to find the name for the box.
 */
#include "app/recipient_check.h"

#include "widgets/cp1252.h"
#include "widgets/message_box.h"

#include <QStringList>

namespace morvane {

QString FirstUnsendableRecipient(const QString& recipients) {
    if (FitsCp1252(recipients))
        return {};
    for (const QString& piece : recipients.split(QLatin1Char(';'))) {
        if (FitsCp1252(piece))
            continue;
        QString shown;
        // Walks code points, not UTF-16 units, so that a character stored as a surrogate pair
        // gives one "?": "A", U+1F600, "B" is shown as "A?B".
        for (const char32_t character : piece.toUcs4()) {
            const QString one = QString::fromUcs4(&character, 1);
            shown += FitsCp1252(one) ? one : QStringLiteral("?");
        }
        return shown.trimmed();
    }
    return {};
}

bool CheckRecipientCharacters(QWidget* parent, const QString& recipients) {
    if (FitsCp1252(recipients))
        return true;
    ShowMessage(parent, QStringLiteral("Fehler"),
                QStringLiteral("Der Empfänger \"%1\" enthält ein Zeichen, das nicht gesendet werden kann.\n"
                               "Es wurde nichts gesendet. Bitte korrigiere die Empfängerliste.")
                    .arg(FirstUnsendableRecipient(recipients)));
    return false;
}

} // namespace morvane
