#include "widgets/piece_completer.h"

#include "widgets/line_field.h"
#include "widgets/piece_completion.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

namespace morvane {
namespace {

constexpr int kVisibleNames = 10;

} // namespace

// Qt's completer, driven by the field instead of completing its whole text:
// each edit by the user matches the last piece, and a name taken replaces
// only that piece.
PieceCompleter::PieceCompleter(QLineEdit* field)
    : QCompleter(field), field_(field), names_(new QStringListModel(this)) {
    setObjectName(QStringLiteral("pieceCompleter"));
    // Made here, not on first use: the event filter asks for it.
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("pieceCompleterPopup"));
    // One row height for all: a long address book is not measured row by row.
    list->setUniformItemSizes(true);
    setPopup(list);
    popup_ = QCompleter::popup();
    setModel(names_);
    setModelSorting(QCompleter::UnsortedModel); // the names keep the order given
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchStartsWith);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(kVisibleNames);
    setWrapAround(false);
    // Not field->setCompleter(): the field would complete its whole text and
    // open the popup for text the program sets.
    setWidget(field);
    // Only the user's edits open the popup.
    connect(field, &QLineEdit::textEdited, this, [this] { offer(); });
    connect(this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { take(index); });
}

void PieceCompleter::setNames(const QStringList& names) {
    popup_->hide();
    names_->setStringList(names);
}

// Qt's completer lets the field see Return and Escape before the popup does
// (the field would report Return as pressed); here both belong to the popup
// alone while it is shown. Tab goes on to the field and moves the focus,
// which closes the popup.
bool PieceCompleter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::KeyPress && popup_->isVisible()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QModelIndex chosen = popup_->currentIndex();
            popup_->hide();
            if (chosen.isValid())
                take(chosen);
            return true;
        }
        case Qt::Key_Escape:
            popup_->hide();
            return true;
        default:
            break;
        }
    }
    return QCompleter::eventFilter(watched, event);
}

void PieceCompleter::offer() {
    // An insertion by the program is no typing.
    if (const auto* line = qobject_cast<const LineField*>(field_); line && line->isInsertingForProgram())
        return;
    const QString text = field_->text();
    const QStringView piece = PieceToComplete(text);
    if (piece.isEmpty() || field_->cursorPosition() != text.size() || names_->rowCount() == 0) {
        popup_->hide();
        return;
    }
    setCompletionPrefix(piece.toString());
    if (completionCount() == 0) {
        popup_->hide();
        return;
    }
    complete(field_->rect());
}

void PieceCompleter::take(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QString name = index.data(completionRole()).toString();
    const QString text = field_->text();
    // One replacement of the whole text, which the field reports as an edit
    // and its undo can take back in one step.
    field_->selectAll();
    field_->insert(WithPieceCompleted(text, name));
}

} // namespace morvane
