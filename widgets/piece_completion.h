// The text rules of completing the last piece of a list separated by ";",
// kept apart from the popup so that they can be checked without a screen.
// PieceCompleter (piece_completer.h) applies them to a field's own Unicode
// text, where a typed character that cp1252 cannot hold is still one
// character and not yet a "&#N;" reference with a ";" of its own.
#pragma once

#include <QString>
#include <QStringView>

namespace morvane {

// Where the last piece begins: right after the last ";", or at 0.
qsizetype PieceStart(QStringView text);

// What the names are matched against: the last piece without the blanks the
// user typed in front of it ("anna; be" completes "be").
QStringView PieceToComplete(QStringView text);

// The text with its last piece, blanks in front included, replaced by the
// name and ";": "anna;be" with "Bert" gives "anna;Bert;".
QString WithPieceCompleted(QStringView text, QStringView name);

} // namespace morvane
