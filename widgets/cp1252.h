// Conversion between the program's cp1252 texts and the widgets' Unicode.
//
// Decoding never fails: the five byte values cp1252 leaves undefined become
// the control characters of the same value. Encoding never drops a
// character silently: one that cp1252 cannot hold becomes "&#N;" with its
// decimal code point, the way browsers submit forms of cp1252 pages.
#pragma once

#include "text/text_operations.h"

#include <QString>

namespace morvane {

QString FromCp1252(std::string_view bytes);
Text ToCp1252(const QString& text);

// True when every character of the text has a cp1252 byte, so that
// ToCp1252 writes no "&#N;" reference for it.
bool FitsCp1252(const QString& text);

} // namespace morvane
