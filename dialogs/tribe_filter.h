// The address book's tribes: which there are and how many rows each has, and
// a view of the rows that shows one tribe's alone.
#pragma once

#include "storage/mail_group_entry.h"

#include <QSortFilterProxyModel>

#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

class MailGroupModel;

// A row's tribe as tribes are told apart: the cell without the spaces at its
// ends, as the file keeps it, compared byte for byte; empty for a row
// without a tribe.
std::string_view TribeOf(const MailGroupEntry& entry);

struct TribeCount {
    Text tribe; // empty: the rows without a tribe
    int rows = 0;
};

// Every tribe of the rows with its number of rows, in German order (letters
// without regard to case, "ä" with "a"; tribes equal so in byte order), and
// the rows without a tribe last, when there are any.
std::vector<TribeCount> CountTribes(const std::vector<MailGroupEntry>& rows);

// Shows the rows of its source, in the source's order, that belong to one
// tribe, or all of them. The source shows the rows of `rows` in some order:
// `rows` itself, or a proxy of it. Sorting is the source's, so that the order
// kept for the file stays one order whatever tribe is shown: sort() hands
// the request on, and this model never sorts of its own.
//
// A tribe is chosen in one pass over the rows, with no text converted, and
// the views are told once (a layout change): also 100,000 rows take a small
// fraction of a second. Rows changed, added or removed later are shown or
// not by the same rule.
class TribeFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    TribeFilterModel(const MailGroupModel& rows, QObject* parent);

    // nullopt: every row; an empty tribe: the rows without one.
    void setTribe(std::optional<Text> tribe);
    const std::optional<Text>& tribe() const { return tribe_; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    const MailGroupModel& rows_;
    std::optional<Text> tribe_;
};

} // namespace morvane
