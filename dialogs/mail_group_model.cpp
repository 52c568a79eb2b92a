/*
 * Keeps the address book's rows in one vector and lets a sorting proxy show them in another order
 * without moving them. Reads convert a cell on demand; each change to the vector runs between Qt's
 * begin and end calls or is followed by dataChanged, so proxies and views stay in step. A sort
 * first turns the column's texts into integer ranks, hands the work to Qt, which calls lessThan on
 * those ranks, and then drops them. Ranks are indexed by source row, so they hold just as long as
 * the source rows stay put.
 */
#include "dialogs/mail_group_model.h"

#include "widgets/widget_text.h"

#include <QLocale>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>

namespace morvane {
namespace {

// Beyond this many separate runs of rows, one reset is cheaper than a
// removal per run, each of which moves every row behind it.
constexpr std::size_t kMaxRemovalRuns = 64;

// A block of adjacent rows, both ends included, as beginRemoveRows expects them.
struct Run {
    int first;
    int last;
};

// One template serves reading and writing: a const entry gives a const reference, a mutable one a
// reference that setData can assign through. A column outside the enum would land on the nickname,
// so both callers check the range first.
template <typename Entry> auto& CellOf(Entry& entry, int column) {
    switch (column) {
    case MailGroupModel::TribeColumn:
        return entry.tribe;
    case MailGroupModel::NoteColumn:
        return entry.note;
    default:
        return entry.nickname;
    }
}

} // namespace

MailGroupModel::MailGroupModel(std::vector<MailGroupEntry> entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(std::move(entries)) {}

// A valid parent is a row, and rows have no children; without the 0 a tree view would find the
// whole table again beneath each row.
int MailGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int MailGroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailGroupModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const MailGroupEntry* row = entry(index.row());
    if (!row || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    return ToWidgetText(CellOf(*row, index.column()));
}

QVariant MailGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NicknameColumn:
        return QStringLiteral("Nickname");
    case TribeColumn:
        return QStringLiteral("Stamm");
    case NoteColumn:
        return QStringLiteral("Vermerk");
    default:
        return {};
    }
}

Qt::ItemFlags MailGroupModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is left out, so a view opens no editor in a cell, though code can still call
    // setData. ItemNeverHasChildren spares a tree view from asking each row for children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool MailGroupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !entry(index.row()) || index.column() < 0 || index.column() >= ColumnCount)
        return false;
    // Works on a copy, so that setEntry can compare old with new and stay silent when the text is
    // the same. The result is true in that case too.
    MailGroupEntry changed = entries_[static_cast<std::size_t>(index.row())];
    CellOf(changed, index.column()) = FromWidgetText(value.toString());
    setEntry(index.row(), std::move(changed));
    return true;
}

// The pointer leads into the vector, so it must not be kept across a call that adds or removes
// rows.
const MailGroupEntry* MailGroupModel::entry(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

void MailGroupModel::setEntry(int row, MailGroupEntry entry) {
    // The parameter hides the method of the same name, hence this->.
    if (!this->entry(row))
        return;
    MailGroupEntry& held = entries_[static_cast<std::size_t>(row)];
    if (held.nickname == entry.nickname && held.tribe == entry.tribe && held.note == entry.note)
        return;
    held = std::move(entry);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

void MailGroupModel::appendEntry(MailGroupEntry entry) {
    const int row = rowCount();
    // Has to be called before the vector grows, as proxies may still look at the old rows here.
    beginInsertRows({}, row, row);
    entries_.push_back(std::move(entry));
    endInsertRows();
}

void MailGroupModel::appendEntries(std::vector<MailGroupEntry> entries) {
    // With nothing to add, the last row below would come before the first, a range beginInsertRows
    // does not accept. Three entries added to 10 rows give the range 10 to 12.
    if (entries.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
    endInsertRows();
}

void MailGroupModel::removeEntries(std::vector<int> rows) {
    // Must come before the grouping: a number outside the table would otherwise reach erase. With
    // 10 rows, {7, 3, 4, 4, 99} becomes {3, 4, 7}, and the runs are 3 to 4 and 7 to 7.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    if (rows.empty())
        return;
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
        std::vector<bool> removed(entries_.size(), false);
        for (int row : rows)
            removed[static_cast<std::size_t>(row)] = true;
        std::size_t next = 0;
        // The predicate sees an entry but not its number, so next counts along; it is captured by
        // reference so that copies of the predicate share one count.
        std::erase_if(entries_, [&removed, &next](const MailGroupEntry&) { return removed[next++]; });
        endResetModel();
        return;
    }
    // From the back, so that the numbers of the runs still to go stay right.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->last);
        entries_.erase(entries_.begin() + run->first, entries_.begin() + run->last + 1);
        endRemoveRows();
    }
}

// --- Sorting -------------------------------------------------------------------

MailGroupSortModel::MailGroupSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Rows stay where they are shown until the user sorts again.
    setDynamicSortFilter(false);
}

// Works in two steps: textOfRow says which collation key a row uses, then the sorted keys get
// ranks. Beta, alpha, ALPHA as nicknames give three keys, sorted as 1, 2, 0; the last two collate
// alike and share rank 0, so the result is {1, 0, 0}. Needs a source model, which sort() checks.
std::vector<int> MailGroupSortModel::ranksOf(int column) const {
    const int rows = sourceModel()->rowCount();
    // A tribe column holds few distinct texts: each is collated once.
    const bool few = column == MailGroupModel::TribeColumn;
    std::unordered_map<QString, int> distinct;
    std::vector<int> textOfRow(static_cast<std::size_t>(rows));
    std::vector<GermanSortKey> keys;
    keys.reserve(few ? 0 : static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QString text = sourceModel()->index(row, column).data().toString();
        int& held = textOfRow[static_cast<std::size_t>(row)];
        if (!few) {
            held = static_cast<int>(keys.size());
            // For tribes X, Y, X the map yields textOfRow {0, 1, 0} with just two keys to sort.
            keys.push_back(collator_.key(text));
        } else if (const auto [at, added] = distinct.try_emplace(text, static_cast<int>(keys.size()));
                   added) {
            held = at->second;
            keys.push_back(collator_.key(text));
        } else {
            held = at->second;
        }
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
    };
    std::sort(order.begin(), order.end(), before);
    // Texts that collate alike share a rank.
    std::vector<int> rankOfText(keys.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The keys are already in order, so a neighbour that is not less than the next one is
        // equal to it and the rank stays.
        if (i > 0 && before(order[i - 1], order[i]))
            ++rank;
        rankOfText[static_cast<std::size_t>(order[i])] = rank;
    }
    std::vector<int> ranks(textOfRow.size());
    for (std::size_t row = 0; row < ranks.size(); ++row)
        ranks[row] = rankOfText[static_cast<std::size_t>(textOfRow[row])];
    return ranks;
}

void MailGroupSortModel::sort(int column, Qt::SortOrder order) {
    // Taken before Qt rearranges anything, to tell afterwards whether the sort changed the order.
    const std::vector<int> before = sourceRowsShown();
    if (sourceModel() && column >= 0 && column < sourceModel()->columnCount()) {
        ranks_ = ranksOf(column);
        if (column == MailGroupModel::TribeColumn)
            nicknameRanks_ = ranksOf(MailGroupModel::NicknameColumn);
    }
    order_ = order;
    // Qt sorts the rows in the order they are shown now, and keeps that order
    // among equal ones.
    QSortFilterProxyModel::sort(column, order);
    // The ranks go as soon as the sort is done: rows added, removed or edited later would no
    // longer match them.
    ranks_ = {};
    nicknameRanks_ = {};
    if (sourceRowsShown() != before)
        emit orderChanged();
}

bool MailGroupSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto leftRow = static_cast<std::size_t>(left.row());
    const auto rightRow = static_cast<std::size_t>(right.row());
    // Without ranks, as outside a sort() call, the texts themselves are compared.
    if (leftRow >= ranks_.size() || rightRow >= ranks_.size())
        return collator_.compare(left.data().toString(), right.data().toString()) < 0;
    // Equal ranks without nickname ranks give false both ways, which leaves such rows in their
    // shown order. With them, take a descending sort and two rows of one tribe with nickname ranks
    // 2 and 5: Qt asks lessThan(5, 2), 5 > 2 holds, and rank 2 goes first.
    if (ranks_[leftRow] != ranks_[rightRow] || nicknameRanks_.empty())
        return ranks_[leftRow] < ranks_[rightRow];
    // Qt asks "greater" as lessThan(right, left) when the order is
    // descending; the nicknames keep going up.
    return order_ == Qt::AscendingOrder ? nicknameRanks_[leftRow] < nicknameRanks_[rightRow]
                                        : nicknameRanks_[leftRow] > nicknameRanks_[rightRow];
}

std::vector<int> MailGroupSortModel::sourceRowsShown() const {
    std::vector<int> rows;
    const int count = rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(mapToSource(index(row, 0)).row());
    return rows;
}

} // namespace morvane
