#include "dialogs/member_list_field.h"

#include <QLocale>
#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace morvane {

ListCut CutPastedList(const QString& pasted, int linesLeft, int charactersLeft) {
    ListCut cut;
    cut.text.reserve(std::min<qsizetype>(pasted.size(), std::max(charactersLeft, 0)));
    int lineLength = 0;
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        const QChar c = pasted.at(i);
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (cut.text.size() >= charactersLeft) {
            cut.characters = true;
            break;
        }
        if (lineBreak) {
            if (linesLeft <= 0) {
                // A break at the very end leaves no line out.
                cut.lines = pasted.size() - i > 1 + (c == QLatin1Char('\r') && i + 1 < pasted.size() &&
                                                     pasted.at(i + 1) == QLatin1Char('\n'));
                break;
            }
            --linesLeft;
            lineLength = 0;
            if (c == QLatin1Char('\r') && i + 1 < pasted.size() && pasted.at(i + 1) == QLatin1Char('\n'))
                ++i;
            cut.text += QLatin1Char('\n');
            continue;
        }
        if (lineLength >= kMaxListLineCharacters) {
            cut.lineEnds = true;
            continue;
        }
        ++lineLength;
        cut.text += c;
    }
    return cut;
}

QString CutNotice(const ListCut& cut) {
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList said;
    if (cut.lines)
        said << QStringLiteral("Die Liste hat mehr als %1 Zeilen; nur so viele wurden übernommen.")
                    .arg(german.toString(kMaxListLines));
    if (cut.characters)
        said << QStringLiteral("Die Liste hat mehr als %1 Zeichen; nur so viele wurden übernommen.")
                    .arg(german.toString(kMaxListCharacters));
    if (cut.lineEnds)
        said << QStringLiteral("Zeilen über %1 Zeichen wurden gekürzt.")
                    .arg(german.toString(kMaxListLineCharacters));
    return said.join(QLatin1Char(' '));
}

MemberListField::MemberListField(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab leaves the field, as in every other field of the dialog; a table's
    // tabs come in with the paste.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void MemberListField::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QTextCursor cursor = textCursor();
    const QTextDocument* held = document();
    // Room left once the selection the paste replaces is gone.
    const QString selected = cursor.selectedText();
    const int breaksHeld =
        held->blockCount() - 1 - static_cast<int>(selected.count(QChar::ParagraphSeparator));
    const int charactersHeld = held->characterCount() - 1 - static_cast<int>(selected.size());
    const ListCut cut =
        CutPastedList(source->text(), kMaxListLines - 1 - breaksHeld, kMaxListCharacters - charactersHeld);
    cursor.insertText(cut.text);
    setTextCursor(cursor);
    ensureCursorVisible();
    emit pasted(CutNotice(cut));
}

} // namespace morvane
