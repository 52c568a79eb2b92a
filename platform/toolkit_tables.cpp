#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QHeaderView>

#include <algorithm>

namespace morvane {

// --- Tables ------------------------------------------------------------------

void AddTableColumn(int table, int position, const Text& title, int width) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return;
    QTreeWidgetItem* header = widget->headerItem();
    const int count = widget->columnCount();
    position = std::clamp(position, 0, count);
    widget->setColumnCount(count + 1);
    for (int column = count; column > position; --column)
        header->setText(column, header->text(column - 1));
    header->setText(position, FromCp1252(title));
    widget->header()->resizeSection(position, width);
}

void AddTableRow(int table, const Text& rowText) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return;
    auto* item = new QTreeWidgetItem();
    const int columns = widget->columnCount();
    for (int column = 0; column < columns; ++column)
        item->setText(column, FromCp1252(FieldOf(rowText, column + 1, '\n')));
    widget->addTopLevelItem(item);
}

void RemoveTableRow(int table, int row) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget || row < 0 || row >= widget->topLevelItemCount())
        return;
    QTreeWidgetItem* item = widget->topLevelItem(row);
    QList<QTreeWidgetItem*> kept = widget->selectedItems();
    kept.removeAll(item);
    delete widget->takeTopLevelItem(row);
    // Qt hands the selection of a removed row on to its neighbour, a row the
    // user never chose; what was selected before is all that stays selected.
    widget->clearSelection();
    for (QTreeWidgetItem* other : kept)
        other->setSelected(true);
}

int TableRowCount(int table) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    return widget ? widget->topLevelItemCount() : 0;
}

Text TableCell(int table, int row, int column) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget || row < 0 || row >= widget->topLevelItemCount())
        return {};
    return ToCp1252(widget->topLevelItem(row)->text(column));
}

void SetTableCell(int table, int row, int column, const Text& text) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (widget && row >= 0 && row < widget->topLevelItemCount() && column >= 0 &&
        column < widget->columnCount())
        widget->topLevelItem(row)->setText(column, FromCp1252(text));
}

int SelectedTableRow(int table) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return -1;
    const QList<QTreeWidgetItem*> selected = widget->selectedItems();
    return selected.isEmpty() ? -1 : widget->indexOfTopLevelItem(selected.front());
}

} // namespace morvane
