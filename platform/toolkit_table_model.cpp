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

struct Run {
    int first;
    int last;
};

} // namespace

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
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
    keys.reserve(rows_.size());
    for (const Row& row : rows_)
        keys.push_back(collator.sortKey(FromCp1252(row[static_cast<std::size_t>(column)])));
    std::vector<int> byPosition(rows_.size());
    std::iota(byPosition.begin(), byPosition.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(byPosition.begin(), byPosition.end(), [&keys, ascending](int a, int b) {
        const int c = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        return ascending ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(rows_.size());
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t position = 0; position < byPosition.size(); ++position) {
        const auto old = static_cast<std::size_t>(byPosition[position]);
        newRowOf[old] = static_cast<int>(position);
        sorted.push_back(std::move(rows_[old]));
    }
    rows_.swap(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.push_back(index.isValid()
                         ? this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                         : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TableModel::addColumn(int position, const QString& title) {
    position = std::clamp(position, 0, columnCount());
    beginInsertColumns({}, position, position);
    titles_.insert(titles_.begin() + position, title);
    for (Row& row : rows_)
        row.insert(row.begin() + position, Text());
    endInsertColumns();
}

void TableModel::appendRow(std::vector<Text> cells) {
    cells.resize(titles_.size());
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(std::move(cells));
    endInsertRows();
}

void TableModel::removeRowNumbers(std::vector<int> rows) {
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<Run> runs;
    for (int row : rows) {
        if (!runs.empty() && runs.back().last + 1 == row)
            runs.back().last = row;
        else
            runs.push_back({row, row});
    }
    if (runs.size() > kMaxRemovalRuns) {
        beginResetModel();
        std::vector<bool> removed(rows_.size(), false);
        for (int row : rows)
            removed[static_cast<std::size_t>(row)] = true;
        std::size_t next = 0;
        for (std::size_t row = 0; row < rows_.size(); ++row)
            if (!removed[row])
                rows_[next++] = std::move(rows_[row]);
        rows_.resize(next);
        endResetModel();
        return;
    }
    // From the back, so that the numbers of the runs still to go stay right.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->last);
        rows_.erase(rows_.begin() + run->first, rows_.begin() + run->last + 1);
        endRemoveRows();
    }
}

const Text* TableModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void TableModel::setCell(int row, int column, Text text) {
    if (!cell(row, column))
        return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

} // namespace morvane
