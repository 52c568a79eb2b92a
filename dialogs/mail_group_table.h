// The mail group dialog's table: the rows shown, the columns fitted to them,
// and what the table itself offers by keyboard.
//
// The nickname column is as wide as the longest nickname of all rows (at
// most half the table), the tribe column as the longest tribe (at most a
// quarter), and the note takes the rest; they are fitted again when the
// table's size or the rows change. The table asks for room for 15 rows and
// makes do with 8. Ctrl+C copies the selected rows as lines of cells
// separated by tabs (nickname, tribe, note), as spreadsheets and "Mitglieder
// einfügen" read them; the context menu (the menu key, Shift+F10, a right
// click) holds the table's actions and "Sortieren nach", which sorts by a
// column as a click on its title does, again the other way round.
#pragma once

#include <QTimer>
#include <QTreeView>

#include <vector>

namespace morvane {

class MailGroupModel;

class MailGroupTable : public QTreeView {
    Q_OBJECT

  public:
    // Shows `shown`, which is `rows` itself or a chain of proxies over it.
    MailGroupTable(const MailGroupModel& rows, QAbstractItemModel* shown, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The row of `rows` an index of the table stands for; -1 for none.
    int modelRow(const QModelIndex& shown) const;
    // The rows of `rows` selected, and all those shown, in the order shown.
    std::vector<int> selectedModelRows() const;
    std::vector<int> shownModelRows() const;

    // The selected rows as Ctrl+C copies them: a line for each, its cells
    // separated by tabs (a tab or line break inside a cell as a space).
    QString selectedRowsText() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void addSortMenu();
    void sortBy(int column);
    int rowHeightHint() const;
    QSize sizeForRows(int rows) const;
    // The widest cell of the column among all rows, with the cell's margins.
    int contentWidth(int column) const;
    void fitColumns();

    const MailGroupModel& rows_;
    bool widthsKnown_ = false;
    int nicknameWidth_ = 0;
    int tribeWidth_ = 0;
    // Fits the columns once after a burst of row changes.
    QTimer refit_;
};

} // namespace morvane
