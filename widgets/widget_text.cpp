/*
 * Moves text between widgets and the program, changing encoding and line breaks on the way.
 * Setters decode first and then reduce breaks to LF; the edit getters start from the document's
 * raw text, restore CR LF and encode last. One-line fields skip the break handling.
 */
#include "widgets/widget_text.h"

#include "widgets/cp1252.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

namespace morvane {
namespace {

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The separators a text document keeps between lines and paragraphs.
QString SeparatorsAsLf(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

QString WithLfBreaks(QString text) {
    // The pair goes first; otherwise its CR would become a second LF and one break would count as
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString WithCrLfBreaks(QString text) {
    text = SeparatorsAsLf(std::move(text));
    // Existing pairs are reduced to LF first, or the next step would turn them into CR CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString ToWidgetText(std::string_view text) {
    return WithLfBreaks(FromCp1252(text));
}

Text FromWidgetText(QString text) {
    return ToCp1252(WithCrLfBreaks(std::move(text)));
}

Text FromFieldText(const QString& text) {
    return ToCp1252(text);
}

Text FieldText(const QLineEdit& field) {
    return FromFieldText(field.text());
}

Text EditText(const QPlainTextEdit& edit) {
    // toRawText keeps no-break spaces, which toPlainText would turn into ordinary ones, but it
    // leaves paragraph separators for WithCrLfBreaks to convert.
    return FromWidgetText(edit.document()->toRawText());
}

QString TypedText(const QPlainTextEdit& edit) {
    return SeparatorsAsLf(edit.document()->toRawText());
}

void SetEditText(QPlainTextEdit& edit, std::string_view text) {
    edit.setPlainText(ToWidgetText(text));
}

std::string FieldTextUtf8(const QLineEdit& field) {
    return field.text().toStdString();
}

std::string EditTextUtf8(const QPlainTextEdit& edit) {
    return WithCrLfBreaks(edit.document()->toRawText()).toStdString();
}

void SetFieldTextUtf8(QLineEdit& field, std::string_view utf8) {
    field.setText(FromUtf8(utf8));
}

void SetEditTextUtf8(QPlainTextEdit& edit, std::string_view utf8) {
    edit.setPlainText(WithLfBreaks(FromUtf8(utf8)));
}

} // namespace morvane
