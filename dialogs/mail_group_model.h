// The address book's rows for the mail group dialog's table, and the order
// the table shows them in.
//
// MailGroupModel holds the entries as the program keeps them (cp1252) and
// converts a cell only when a view asks for it: there is no object per row
// or cell, so an address book of 100,000 rows opens and closes quickly, also
// while a screen reader (accessibility) watches the window.
//
// MailGroupSortModel sits between it and the view and orders the rows when
// the user clicks a column title; the rows themselves never move.
#pragma once

#include "platform/german_collation.h"

#include "storage/mail_group_entry.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace morvane {

class MailGroupModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NicknameColumn, TribeColumn, NoteColumn, ColumnCount };

    explicit MailGroupModel(std::vector<MailGroupEntry> entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display and edit roles give the cell as a widget shows it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes a widget's text into a cell (edit role); a line break becomes
    // CR LF and a character cp1252 cannot hold a "&#N;" reference, as
    // everywhere the program reads a widget.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const std::vector<MailGroupEntry>& entries() const { return entries_; }
    // Null for a row that does not exist.
    const MailGroupEntry* entry(int row) const;
    // Replaces a row's cells; no signal when nothing changes.
    void setEntry(int row, MailGroupEntry entry);
    void appendEntry(MailGroupEntry entry);
    // Appends the rows in one insertion, however many they are.
    void appendEntries(std::vector<MailGroupEntry> entries);
    // Removes the rows with these numbers (any order; repeats and numbers
    // that name no row are ignored). Rows in many separate runs go in one
    // reset, after which a sorting view orders its rows afresh.
    void removeEntries(std::vector<int> rows);

  private:
    std::vector<MailGroupEntry> entries_;
};

// Sorts by a column's texts, case-insensitively in German order (ä with a);
// by tribe, the rows of one tribe by their nicknames, in German order also
// when the tribes go the other way round. Rows with equal texts keep the
// order they were shown in, in both directions. The order is made only when sort() is called (a click on a
// column title): rows added later go to the end and edited rows stay where
// they are until the user sorts again.
class MailGroupSortModel : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit MailGroupSortModel(QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  signals:
    // A sort put the rows in another order than before.
    void orderChanged();

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    std::vector<int> sourceRowsShown() const;

    // Each source row's place among the texts of a column in German order
    // (equal texts share one), made once per sort: the sort then compares
    // numbers, and collates each distinct text once rather than at every
    // comparison.
    std::vector<int> ranksOf(int column) const;

    GermanCollation collator_;
    // The ranks of the column being sorted, and sorting by tribe those of
    // the nicknames, which order one tribe's rows.
    std::vector<int> ranks_;
    std::vector<int> nicknameRanks_;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

} // namespace morvane
