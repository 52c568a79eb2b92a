/*
 * Splits a list at its last ";", so that matching and replacing agree on where the piece begins.
 */
#include "widgets/piece_completion.h"

namespace morvane {

qsizetype PieceStart(QStringView text) {
    // Without a ";" lastIndexOf() gives -1, so the result is 0.
    return text.lastIndexOf(QLatin1Char(';')) + 1;
}

QStringView PieceToComplete(QStringView text) {
    QStringView piece = text.mid(PieceStart(text));
    while (!piece.isEmpty() && piece.front() == QLatin1Char(' '))
        piece = piece.mid(1);
    return piece;
}

QString WithPieceCompleted(QStringView text, QStringView name) {
    QString result = text.left(PieceStart(text)).toString();
    result.append(name).append(QLatin1Char(';'));
    return result;
}

} // namespace morvane
