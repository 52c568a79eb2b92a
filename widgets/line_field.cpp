#include "widgets/line_field.h"

#include "text/name_list.h"
#include "widgets/cp1252.h"
#include "widgets/field_keys.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>

#include <limits>

namespace morvane {

LineField::LineField(QWidget* parent, Rules rules) : QLineEdit(parent), rules_(rules) {
    // A line of any length: a recipient list may run far beyond Qt's 32767.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new LineFieldValidator(rules, this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        kept_.reset(); // a new text, so the old selection means nothing
    });
    // QLineEdit drops the selection of a field without the focus once more,
    // from a call it queues while the focus moves; the kept one comes back.
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!hasFocus())
            restoreKeptSelection();
    });
}

void LineField::insertAtCaret(const QString& text) {
    restoreKeptSelection();
    kept_.reset();
    // insert() goes through the validator and the undo history like typing.
    const QScopedValueRollback inserting(insertingForProgram_, true);
    insert(text);
}

void LineField::restoreKeptSelection() {
    if (!kept_ || hasSelectedText())
        return;
    if (kept_->caretAtStart)
        setSelection(kept_->start + kept_->length, -kept_->length);
    else
        setSelection(kept_->start, kept_->length);
}

bool LineField::event(QEvent* event) {
    return LeftToTheWindow(*event) || QLineEdit::event(event);
}

void LineField::focusInEvent(QFocusEvent* event) {
    kept_.reset();
    QLineEdit::focusInEvent(event);
}

void LineField::focusOutEvent(QFocusEvent* event) {
    // QLineEdit drops its selection when it loses the focus; keep it.
    kept_.reset();
    if (hasSelectedText())
        kept_ = KeptSelection{selectionStart(), static_cast<int>(selectedText().size()),
                              cursorPosition() == selectionStart()};
    QLineEdit::focusOutEvent(event);
    restoreKeptSelection();
}

bool LineField::takesAsNames(const QString& text) const {
    return rules_.testFlag(PastedListAsNames) && !isReadOnly() && IsNameList(text.toStdString());
}

void LineField::insertNames(const QString& list) {
    QString names = QString::fromStdString(JoinedNames(list.toStdString()));
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = start + static_cast<int>(selectedText().size());
    // Set off from the names around it, as typing ";" would.
    const QString before = text().left(start).trimmed();
    const QString after = text().mid(end).trimmed();
    if (!names.isEmpty() && !before.isEmpty() && !before.endsWith(QLatin1Char(';')))
        names.prepend(QLatin1Char(';'));
    if (!names.isEmpty() && !after.isEmpty() && !after.startsWith(QLatin1Char(';')))
        names.append(QLatin1Char(';'));
    insert(names);
}

void LineField::keyPressEvent(QKeyEvent* event) {
    if (TakenFromTheField(*this, *event))
        return;
    if (event->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text();
        if (takesAsNames(pasted)) {
            insertNames(pasted);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void LineField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (rules_.testFlag(PastedListAsNames)) {
        // The menu's paste goes through QLineEdit::paste(); that action is
        // the one whose connection to it can be taken away.
        for (QAction* action : menu->actions()) {
            if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                disconnect(action, &QAction::triggered, this, &QLineEdit::paste)) {
                connect(action, &QAction::triggered, this, [this] {
                    const QString pasted = QGuiApplication::clipboard()->text();
                    if (takesAsNames(pasted))
                        insertNames(pasted);
                    else
                        paste();
                });
            }
        }
    }
    menu->popup(event->globalPos());
}

void LineField::dropEvent(QDropEvent* event) {
    const QString dropped = event->mimeData()->text();
    if (event->source() != this && takesAsNames(dropped)) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        event->acceptProposedAction();
        insertNames(dropped);
        return;
    }
    QLineEdit::dropEvent(event);
}

void LineField::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        const QString pasted = clipboard->text(QClipboard::Selection);
        if (takesAsNames(pasted)) {
            deselect();
            insertNames(pasted);
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

LineFieldValidator::LineFieldValidator(LineField::Rules rules, QObject* parent)
    : QValidator(parent), rules_(rules) {}

QValidator::State LineFieldValidator::validate(QString& input, int& pos) const {
    if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n')) || input.contains(QChar(0))) {
        QString oneLine;
        oneLine.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const bool crLf =
                c == QLatin1Char('\r') && i + 1 < input.size() && input.at(i + 1) == QLatin1Char('\n');
            if (c == QChar(0) || crLf) {
                // The NUL, or the CR of a CR LF, goes; the LF becomes the space.
                if (i < pos)
                    --newPos;
                continue;
            }
            oneLine += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QLatin1Char(' ') : c;
        }
        input = oneLine;
        pos = newPos;
    }
    if (rules_.testFlag(LineField::DigitsOnly)) {
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
    }
    if (rules_.testFlag(LineField::Cp1252Only) && !FitsCp1252(input))
        return Invalid;
    return Acceptable;
}

} // namespace morvane
