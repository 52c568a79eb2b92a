// The one edge between the program's texts and the widgets' texts.
//
// The program keeps its texts as cp1252 bytes with CR LF line breaks (the
// files and the wire speak them); the widgets hold Unicode with LF. Reading a
// widget never loses a character: one cp1252 cannot hold becomes "&#N;"
// (see cp1252.h). Everything in app/ and dialogs/ crosses here.
#pragma once

#include "text/text_operations.h"

#include <QString>

#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

namespace morvane {

// A program text as a widget shows it: decoded, line breaks as LF.
QString ToWidgetText(std::string_view text);
// A widget's text as the program keeps it: line breaks (LF, and the
// separators a text document keeps) as CR LF, encoded to cp1252.
Text FromWidgetText(QString text);

// A one-line field's text as the program keeps it: encoded to cp1252,
// nothing else changed.
Text FromFieldText(const QString& text);

Text FieldText(const QLineEdit& field);
Text EditText(const QPlainTextEdit& edit);
// An edit's text exactly as typed (no-break spaces and all), each line
// break as LF: for a value that FromWidgetText makes the program's text of.
QString TypedText(const QPlainTextEdit& edit);
void SetEditText(QPlainTextEdit& edit, std::string_view text);

// The texts exactly as typed, in UTF-8 with CR LF breaks, also characters
// cp1252 cannot hold: for the draft, which keeps what the user wrote.
std::string FieldTextUtf8(const QLineEdit& field);
std::string EditTextUtf8(const QPlainTextEdit& edit);
// Sets a UTF-8 text (breaks CR LF, LF or CR); bytes that are not UTF-8
// become U+FFFD. A field's own rules turn a break into a space.
void SetFieldTextUtf8(QLineEdit& field, std::string_view utf8);
void SetEditTextUtf8(QPlainTextEdit& edit, std::string_view utf8);

// Turns CR LF and a lone CR into LF.
QString WithLfBreaks(QString text);
// Turns every line break of a widget's text into CR LF.
QString WithCrLfBreaks(QString text);

} // namespace morvane
