#include "dialogs/tribe_filter.h"

#include "dialogs/mail_group_model.h"
#include "platform/german_collation.h"
#include "widgets/widget_text.h"

#include <QLocale>

#include <algorithm>
#include <unordered_map>

namespace morvane {

std::string_view TribeOf(const MailGroupEntry& entry) {
    std::string_view tribe = entry.tribe;
    const std::size_t first = tribe.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return tribe.substr(first, tribe.find_last_not_of(' ') - first + 1);
}

std::vector<TribeCount> CountTribes(const std::vector<MailGroupEntry>& rows) {
    std::unordered_map<std::string_view, int> counts;
    for (const MailGroupEntry& row : rows)
        ++counts[TribeOf(row)];
    const GermanCollation collator;
    struct Keyed {
        TribeCount count;
        GermanSortKey key;
    };
    std::vector<Keyed> tribes;
    int withoutTribe = 0;
    for (const auto& [tribe, count] : counts) {
        if (tribe.empty())
            withoutTribe = count;
        else
            tribes.push_back({{Text(tribe), count}, collator.key(ToWidgetText(tribe))});
    }
    std::sort(tribes.begin(), tribes.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.count.tribe < b.count.tribe;
    });
    std::vector<TribeCount> sorted;
    sorted.reserve(tribes.size() + 1);
    for (Keyed& tribe : tribes)
        sorted.push_back(std::move(tribe.count));
    if (withoutTribe > 0)
        sorted.push_back({{}, withoutTribe});
    return sorted;
}

TribeFilterModel::TribeFilterModel(const MailGroupModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent), rows_(rows) {}

void TribeFilterModel::setTribe(std::optional<Text> tribe) {
    if (tribe == tribe_)
        return;
    tribe_ = std::move(tribe);
    // One layout change, not a removal and an insertion per run of rows,
    // which a tree view pays for row by row.
    invalidate();
}

void TribeFilterModel::sort(int column, Qt::SortOrder order) {
    if (sourceModel())
        sourceModel()->sort(column, order);
}

bool TribeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!tribe_)
        return true;
    int row = sourceRow;
    if (const auto* order = qobject_cast<const QAbstractProxyModel*>(sourceModel()))
        row = order->mapToSource(order->index(sourceRow, 0, sourceParent)).row();
    const MailGroupEntry* entry = rows_.entry(row);
    return entry && TribeOf(*entry) == *tribe_;
}

} // namespace morvane
