/*
 * Keeps a table's cells in one flat deque, row after row, and announces each change to the
 * attached views through the signals and begin/end calls of QAbstractItemModel. The deque holds
 * rows_ times titles_.size() cells, a balance each change restores before its closing call. cell()
 * checks its numbers, whereas at() only computes a position, so code that calls at() directly must
 * have valid numbers already.
 */
#include "platform/toolkit_table_model.h"

#include "platform/cp1252.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace morvane {
namespace {

// Beyond this many separate runs of rows, one reset is cheaper than a
// removal per run, each of which moves every row behind it.
constexpr std::size_t kMaxRemovalRuns = 64;

// Both ends belong to the run, so it covers last - first + 1 rows.
struct Run {
    int first;
    int last;
};

} // namespace

// A valid parent is a cell of the table, and cells have no children; 0 keeps the tree view flat.
int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    const Text* text = cell(index.row(), index.column());
    return text ? QVariant(FromCp1252(*text)) : QVariant();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return titles_[static_cast<std::size_t>(section)];
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable no view opens an editor on a cell; texts change through setCell().
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per row: comparing keys is far cheaper than collating texts
    // again for every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(rows_));
    for (int row = 0; row < rows_; ++row)
        keys.push_back(collator.sortKey(FromCp1252(cells_[at(row, column)])));
    // byPosition[p] is the old number of the row that will stand at position p.
    std::vector<int> byPosition(static_cast<std::size_t>(rows_));
    std::iota(byPosition.begin(), byPosition.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    // Descending order swaps the comparison instead of reversing the result: equal keys are "not
    // before" each other either way, so the stable sort leaves them as they were.
    std::stable_sort(byPosition.begin(), byPosition.end(), [&keys, ascending](int a, int b) {
        const int c = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        return ascending ? c < 0 : c > 0;
    });

    // Must come before any cell moves: the views answer it by saving selection and current row as
    // persistent indexes, which is why persistentIndexList() is read only afterwards.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(byPosition.size());
    std::deque<Text> sorted;
    for (std::size_t position = 0; position < byPosition.size(); ++position) {
        const int old = byPosition[position];
        // The inverse of byPosition: {2, 0, 1} there gives {1, 2, 0} here, so old row 0 is found
        // again at row 1.
        newRowOf[static_cast<std::size_t>(old)] = static_cast<int>(position);
        for (int c = 0; c < columnCount(); ++c)
            sorted.push_back(std::move(cells_[at(old, c)]));
    }
    cells_.swap(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.push_back(index.isValid()
                         ? this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                         : QModelIndex());
    // The saved indexes have to point at the new rows before layoutChanged, when the views read
    // them back.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TableModel::addColumn(int position, const QString& title) {
    position = std::clamp(position, 0, columnCount());
    beginInsertColumns({}, position, position);
    const int oldColumns = columnCount();
    std::deque<Text> widened;
    for (int row = 0; row < rows_; ++row) {
        for (int c = 0; c < oldColumns; ++c) {
            if (c == position)
                widened.emplace_back();
            widened.push_back(std::move(cells_[at(row, c)]));
        }
        // The inner loop never reaches a position behind the last column, so that cell is added
        // here. Rows that were appended before there was any column get their first cell this way
        // too.
        if (position == oldColumns)
            widened.emplace_back();
    }
    cells_.swap(widened);
    // at() multiplies by titles_.size(), so the title goes in only after the cells have been moved
    // out by the old width.
    titles_.insert(titles_.begin() + position, title);
    endInsertColumns();
}

void TableModel::appendRow(std::span<Text> cells) {
    beginInsertRows({}, rows_, rows_);
    for (std::size_t c = 0; c < titles_.size(); ++c)
        cells_.push_back(c < cells.size() ? std::move(cells[c]) : Text());
    ++rows_;
    endInsertRows();
}

void TableModel::removeRowNumbers(std::vector<int> rows) {
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<Run> runs;
    // Neighbouring numbers join: {2, 3, 4, 7} becomes the runs 2 to 4 and 7 to 7. This relies on
    // the list being sorted and free of repeats.
    for (int row : rows) {
        if (!runs.empty() && runs.back().last + 1 == row)
            runs.back().last = row;
        else
            runs.push_back({row, row});
    }
    if (runs.size() > kMaxRemovalRuns) {
        // A reset makes the views drop their selection, so a caller that wants to keep it must set
        // it again, as RemoveTableRows does.
        beginResetModel();
        std::vector<bool> removed(static_cast<std::size_t>(rows_), false);
        for (int row : rows)
            removed[static_cast<std::size_t>(row)] = true;
        // Rows before the first removed one stay where they are; moving a
        // cell onto itself would empty it.
        int next = rows.front();
        for (int row = rows.front(); row < rows_; ++row) {
            if (removed[static_cast<std::size_t>(row)])
                continue;
            // Kept rows close up towards the front: with rows 1 and 3 of five removed, row 2 moves
            // to 1 and row 4 to 2, and next ends at 3, the new row count.
            for (int c = 0; c < columnCount(); ++c)
                cells_[at(next, c)] = std::move(cells_[at(row, c)]);
            ++next;
        }
        rows_ = next;
        cells_.resize(at(next, 0));
        endResetModel();
        return;
    }
    // From the back, so that the numbers of the runs still to go stay right.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->last);
        const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(at(run->first, 0));
        // at(n, 0) also serves as the number of cells in n rows: with three columns, the run 2 to
        // 4 starts at cell 6 and erases 9.
        cells_.erase(first, first + static_cast<std::ptrdiff_t>(at(run->last - run->first + 1, 0)));
        rows_ -= run->last - run->first + 1;
        endRemoveRows();
    }
}

const Text* TableModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return &cells_[at(row, column)];
}

void TableModel::setCell(int row, int column, Text text) {
    if (!cell(row, column))
        return;
    cells_[at(row, column)] = std::move(text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

} // namespace morvane
