// Completes the last piece of a one-line field that holds a list separated
// by ";" (recipients): while the user types there with the caret at the end,
// the names that begin with the piece after the last ";" (blanks in front of
// it left out, letters compared without regard to case) are shown in a
// popup below the field, in the order given and at most 10 at a time; an
// empty piece or no match shows none.
//
// Down and Up choose a name; Return or a click takes it: the piece is
// replaced by the name and ";", the caret stands after it, and the field
// reports it as an edit (textEdited) that its undo takes back in one step.
// Escape, and Return with no name chosen, close the popup and leave the text
// as typed; keys the popup takes reach nothing else (the field's
// returnPressed included). Tab closes it and moves on. Text the program sets
// opens no popup.
#pragma once

#include <QCompleter>

class QLineEdit;
class QStringListModel;

namespace morvane {

class PieceCompleter : public QCompleter {
    Q_OBJECT

  public:
    // Completes in the field, whose child it becomes.
    explicit PieceCompleter(QLineEdit* field);

    // Replaces the names offered; no names, no popup.
    void setNames(const QStringList& names);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void offer();
    void take(const QModelIndex& index);

    QLineEdit* field_;
    QStringListModel* names_;
    QAbstractItemView* popup_ = nullptr;
};

} // namespace morvane
