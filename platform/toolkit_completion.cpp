#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/piece_completion.h"
#include "platform/toolkit_qt.h"
#include "platform/toolkit_state.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>

namespace morvane {
namespace {

constexpr int kVisibleNames = 10;
const QString kCompleterName = QStringLiteral("pieceCompleter");

// Qt's completer, driven by the field instead of completing its whole text:
// each edit by the user matches the last piece, and a name taken replaces
// only that piece.
class PieceCompleter : public QCompleter {
  public:
    explicit PieceCompleter(QLineEdit* field)
        : QCompleter(field), field_(field), names_(new QStringListModel(this)) {
        setObjectName(kCompleterName);
        // Made here, not on first use: the event filter asks for it.
        auto* list = new QListView;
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
        setWidget(field);
        // Only the user's edits open the popup; text the program sets does not.
        connect(field, &QLineEdit::textEdited, this, [this] { offer(); });
        connect(this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
                [this](const QModelIndex& index) { take(index); });
    }

    void setNames(const QStringList& names) {
        popup_->hide();
        names_->setStringList(names);
    }

  protected:
    // Qt's completer lets the field see Return and Escape before the popup
    // does (the field would report Return as pressed); here both belong to the
    // popup alone while it is shown. Tab goes on to the field and moves the
    // focus, which closes the popup.
    bool eventFilter(QObject* watched, QEvent* event) override {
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

  private:
    void offer() {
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

    void take(const QModelIndex& index) {
        if (!index.isValid())
            return;
        const QString name = index.data(completionRole()).toString();
        const QString text = field_->text();
        // One replacement of the whole text, which the field reports as an
        // edit and its undo can take back in one step.
        field_->selectAll();
        field_->insert(WithPieceCompleted(text, name));
    }

    QLineEdit* field_;
    QStringListModel* names_;
    QAbstractItemView* popup_ = nullptr;
};

PieceCompleter* FindCompleter(QLineEdit* field) {
    return dynamic_cast<PieceCompleter*>(
        field->findChild<QCompleter*>(kCompleterName, Qt::FindDirectChildrenOnly));
}

} // namespace

// --- Completion --------------------------------------------------------------

void SetCompletionList(int control, const std::vector<Text>& names, const Text& popupName) {
    auto* field = ControlAs<QLineEdit>(control);
    if (!field)
        return;
    PieceCompleter* completer = FindCompleter(field);
    if (!completer)
        completer = new PieceCompleter(field);
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const Text& name : names)
        list.push_back(FromCp1252(name));
    completer->setNames(list);
    completer->popup()->setAccessibleName(FromCp1252(popupName));
}

QAbstractItemView* CompletionPopup(int control) {
    auto* field = ControlAs<QLineEdit>(control);
    PieceCompleter* completer = field ? FindCompleter(field) : nullptr;
    return completer ? completer->popup() : nullptr;
}

} // namespace morvane
