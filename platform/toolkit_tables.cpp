/*
 * Carries out the program's calls on tables. Each call turns the table's number into its widget
 * through FindTable, then works on the widget's model, header or selection; a number that is no
 * table changes nothing and reads as 0, -1 or empty. Cell texts go to and from the model in
 * cp1252, and only column titles are converted here. Selection changes made here also fire the
 * widget's selectionChanged, so they produce Selection events just as the user's do.
 */
#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <iterator>

namespace morvane {
namespace {

Table* FindTable(int table) {
    const Control* entry = FindControl(table);
    // The kind is checked first because the entry holds a plain QWidget pointer and static_cast
    // checks nothing itself.
    return entry && entry->kind == ControlKind::Table ? static_cast<Table*>(entry->widget.data()) : nullptr;
}

// The rows selected now, in table order.
std::vector<int> SelectedRows(const Table& widget) {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : widget.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // A row touched by several ranges was collected once for each of them; SelectOnly and the
    // renumbering in RemoveTableRows work on sorted numbers.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Selects exactly these rows (sorted), as whole-row runs.
void SelectOnly(Table& widget, const std::vector<int>& rows) {
    QItemSelection selection;
    const int lastColumn = widget.rows()->columnCount() - 1;
    // Rows {1, 2, 3, 7} become two blocks, 1 to 3 and 7 alone. With no rows the selection stays
    // empty, and ClearAndSelect then clears what was selected.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.select(widget.rows()->index(rows[i], 0), widget.rows()->index(rows[end - 1], lastColumn));
        i = end;
    }
    widget.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace

// --- Tables ------------------------------------------------------------------

void AddTableColumn(int table, int position, const Text& title, int width) {
    Table* widget = FindTable(table);
    if (!widget)
        return;
    // The model clamps as well, but the header needs the same final position for the width.
    position = std::clamp(position, 0, widget->rows()->columnCount());
    widget->rows()->addColumn(position, FromCp1252(title));
    widget->header()->resizeSection(position, width);
}

void AddTableRow(int table, const Text& rowText) {
    Table* widget = FindTable(table);
    if (!widget)
        return;
    const auto columns = static_cast<std::size_t>(widget->rows()->columnCount());
    std::vector<Text> cells;
    cells.reserve(columns);
    // One pass over the text: a table of 100,000 rows is filled row by row.
    for (std::size_t start = 0; cells.size() < columns && start <= rowText.size();) {
        // Without a further line feed find() gives npos, which min() turns into the end of the
        // text. "a\n\nb" yields "a", "" and "b"; fields beyond the last column are never cut out.
        const std::size_t end = std::min(rowText.find('\n', start), rowText.size());
        cells.emplace_back(rowText, start, end - start);
        start = end + 1;
    }
    widget->rows()->appendRow(cells);
}

// The texts are moved out of the caller's span, so their contents cannot be relied on afterwards.
void AddTableRowCells(int table, std::span<Text> cells) {
    if (Table* widget = FindTable(table))
        widget->rows()->appendRow(cells);
}

void RemoveTableRow(int table, int row) {
    const int rows[] = {row};
    RemoveTableRows(table, rows);
}

void RemoveTableRows(int table, std::span<const int> rows) {
    Table* widget = FindTable(table);
    if (!widget)
        return;
    // All row numbers passed in refer to the table as it stands before this call, not to numbers
    // shifted by earlier removals.
    const int count = widget->rows()->rowCount();
    std::vector<int> gone;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(gone),
                 [count](int row) { return row >= 0 && row < count; });
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    // What stays selected, renumbered for the rows that go before it.
    std::vector<int> kept;
    for (int row : SelectedRows(*widget)) {
        // The distance to the lower bound is the number of removed rows in front of this one. With
        // 1 and 4 gone, selected row 3 becomes 2, row 4 drops out and row 6 becomes 4.
        const auto before = std::lower_bound(gone.begin(), gone.end(), row);
        if (before == gone.end() || *before != row)
            kept.push_back(row - static_cast<int>(std::distance(gone.begin(), before)));
    }
    widget->rows()->removeRowNumbers(std::move(gone));
    // Qt hands the selection of a removed row on to its neighbour, a row the
    // user never chose; what was selected before is all that stays selected.
    SelectOnly(*widget, kept);
}

int TableRowCount(int table) {
    const Table* widget = FindTable(table);
    return widget ? widget->rows()->rowCount() : 0;
}

Text TableCell(int table, int row, int column) {
    const Table* widget = FindTable(table);
    const Text* text = widget ? widget->rows()->cell(row, column) : nullptr;
    return text ? *text : Text();
}

void SetTableCell(int table, int row, int column, const Text& text) {
    if (Table* widget = FindTable(table))
        widget->rows()->setCell(row, column, text);
}

int SelectedTableRow(int table) {
    const Table* widget = FindTable(table);
    if (!widget)
        return -1;
    const QItemSelectionModel* selection = widget->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current index can rest on a row that is not selected, for instance after SelectOnly or
    // clearSelection, which leave it where it was. Then the topmost selected row counts.
    if (current.isValid() && selection->isRowSelected(current.row(), {}))
        return current.row();
    const std::vector<int> rows = SelectedRows(*widget);
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> SelectedTableRows(int table) {
    const Table* widget = FindTable(table);
    return widget ? SelectedRows(*widget) : std::vector<int>();
}

void SelectTableRow(int table, int row) {
    Table* widget = FindTable(table);
    if (!widget)
        return;
    if (row < 0 || row >= widget->rows()->rowCount()) {
        widget->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = widget->rows()->index(row, 0);
    // One call moves the current index and replaces the selection; Rows widens it from column 0 to
    // the whole row.
    widget->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    widget->scrollTo(index);
}

void HoldTableOrder(int table, bool held) {
    Table* widget = FindTable(table);
    // Sorting stays enabled while held; only the header stops taking clicks, so the user cannot
    // reorder rows whose numbers the program is using.
    if (widget && widget->isSortingEnabled())
        widget->header()->setSectionsClickable(!held);
}

} // namespace morvane
