// The rows behind a table control, kept as the program's cp1252 texts.
// Private to platform/.
//
// The view asks only for the cells it paints, converting them to Unicode
// then; the program reads and writes cells without any conversion. There is
// no object per row or cell, so a table of 100,000 rows opens, closes and is
// read back without walking per-item objects, also while a screen reader
// (accessibility) watches the window.
#pragma once

#include "platform/text_operations.h"

#include <QAbstractTableModel>
#include <QString>

#include <deque>
#include <span>
#include <vector>

namespace morvane {

class TableModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Orders the rows by the column's texts, case-insensitively and in German
    // order (ä with a); rows with equal texts keep their order, in
    // both directions. Selection and current row move with their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A column at the position (clamped), empty in every existing row.
    void addColumn(int position, const QString& title);
    // A row at the end, its cells moved in; missing cells are empty, extra
    // ones are dropped.
    void appendRow(std::span<Text> cells);
    // Removes the rows with these numbers (any order, repeats and numbers
    // out of range ignored).
    void removeRowNumbers(std::vector<int> rows);

    // Null for a cell that does not exist.
    const Text* cell(int row, int column) const;
    void setCell(int row, int column, Text text);

  private:
    std::size_t at(int row, int column) const {
        return static_cast<std::size_t>(row) * titles_.size() + static_cast<std::size_t>(column);
    }

    std::vector<QString> titles_;
    // Row after row, each of titles_.size() cells: no allocation per row,
    // and growing never moves the cells already held.
    std::deque<Text> cells_;
    int rows_ = 0;
};

} // namespace morvane
