/*
 * Feeds the dialog's three tables and turns the program's texts into widget texts only when a view
 * asks for a cell. One model holds the list of messages, and a filter in front of it passes on the
 * rows that match the search. The two detail models hold no data, just a pointer to the message on
 * show, which must stay alive until they are given another or null. A new search text is folded,
 * the filter is run again, and each row is checked against a folded copy of its message's texts.
 */
#include "dialogs/sent_messages_model.h"

#include "dialogs/sent_record_texts.h"
#include "widgets/widget_text.h"

namespace morvane {
namespace {

// The section number picks the title, so the titles must stand in the order of the model's
// columns. A section outside the list, a vertical header or another role gives an empty value.
QVariant Header(int section, Qt::Orientation orientation, int role,
                std::initializer_list<const char*> titles) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(titles.size()))
        return {};
    return QString::fromUtf8(titles.begin()[section]);
}

// A cell's text, also as its tool tip: a narrow column may elide it.
bool ShowsText(int role) {
    return role == Qt::DisplayRole || role == Qt::ToolTipRole;
}

// A valid parent is a cell, and cells have no children here. Without the 0 a tree view would find
// the whole table again below each row.
int RowsOf(const QModelIndex& parent, std::size_t count) {
    return parent.isValid() ? 0 : static_cast<int>(count);
}

// Subject, text and every recipient of every send of the message.
Text SearchableText(const SentMessage& message) {
    // The call in the loop is the overload for a single send. The line break after each send keeps
    // a search from matching across two of them: "ab" and "cd" joined directly would be found by
    // "bc".
    Text text;
    for (const SentRecord& send : message.sends)
        text += SearchableText(send) + "\n";
    return text;
}

} // namespace

// --- SentMessagesModel ---------------------------------------------------------

SentMessagesModel::SentMessagesModel(std::vector<SentMessage> newestFirst, QObject* parent)
    : QAbstractTableModel(parent), messages_(std::move(newestFirst)) {}

int SentMessagesModel::rowCount(const QModelIndex& parent) const {
    return RowsOf(parent, messages_.size());
}

int SentMessagesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SentMessagesModel::data(const QModelIndex& index, int role) const {
    // The column is not checked here; an unknown one ends in the switch's default.
    if (!ShowsText(role) || !index.isValid() || index.row() >= rowCount())
        return {};
    const SentMessage& shown = message(index.row());
    switch (index.column()) {
    case SentAtColumn:
        // The last send is the latest one. A message needs at least one send, as back() on an
        // empty list is undefined.
        return ToWidgetText(SentAtText(shown.sends.back().sentAt));
    case SubjectColumn:
        return ToWidgetText(shown.combined.subject);
    case DeliveredColumn:
        return ToWidgetText(DeliveredText(shown.combined));
    default:
        return {};
    }
}

QVariant SentMessagesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return Header(section, orientation, role, {"Gesendet am", "Betreff", "Zugestellt"});
}

// The search text must already be folded like the texts it is compared with; setSearch() does
// that. The row must exist.
bool SentMessagesModel::holds(int row, std::string_view foldedSearch) const {
    if (foldedSearch.empty())
        return true;
    // Folding every text costs more than the search itself; a dialog that
    // is never searched never pays for it.
    if (searchable_.empty()) {
        // Entry i belongs to messages_[i]. The texts are made once, so code that changed the
        // messages would have to empty this list too.
        searchable_.reserve(messages_.size());
        for (const SentMessage& each : messages_)
            searchable_.push_back(SearchableText(each));
    }
    return Finds(searchable_[static_cast<std::size_t>(row)], foldedSearch);
}

// --- SentMessagesFilter --------------------------------------------------------

SentMessagesFilter::SentMessagesFilter(SentMessagesModel* messages, QObject* parent)
    : QSortFilterProxyModel(parent), messages_(messages) {
    // The filter may ask for rows from here on, which works because messages_ is already set.
    setSourceModel(messages);
}

void SentMessagesFilter::setSearch(const QString& search) {
    // Compared after folding, so a change that folds to the same text does not run the filter
    // again.
    Text folded = FoldCase(FromWidgetText(search));
    if (folded == foldedSearch_)
        return;
    foldedSearch_ = std::move(folded);
    // Comes after the new text is stored, because filterAcceptsRow() reads foldedSearch_.
    invalidateFilter();
}

const SentMessage* SentMessagesFilter::messageAt(const QModelIndex& index) const {
    // Rows shown and rows held differ during a search: when source rows 2 and 5 match, shown row 1
    // is message 5. An invalid index stays invalid and gives null.
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? &messages_->message(source.row()) : nullptr;
}

bool SentMessagesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return !sourceParent.isValid() && messages_->holds(sourceRow, foldedSearch_);
}

// --- RecipientOutcomesModel ----------------------------------------------------

void RecipientOutcomesModel::showMessage(const SentMessage* message) {
    // Another message changes the number of rows and every cell, so the views are told to start
    // afresh. The pointer may change only between the two reset calls.
    beginResetModel();
    message_ = message;
    endResetModel();
}

int RecipientOutcomesModel::rowCount(const QModelIndex& parent) const {
    // Null gives no rows, and this also protects data(): its row check returns before message_ is
    // used.
    return RowsOf(parent, message_ ? message_->combined.recipients.size() : 0);
}

int RecipientOutcomesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecipientOutcomesModel::data(const QModelIndex& index, int role) const {
    if (!ShowsText(role) || !index.isValid() || index.row() >= rowCount())
        return {};
    const SentRecipient& recipient = message_->combined.recipients[static_cast<std::size_t>(index.row())];
    // Any column but the first is taken as the outcome.
    return ToWidgetText(index.column() == RecipientColumn ? RecipientText(recipient)
                                                          : OutcomeText(recipient));
}

QVariant RecipientOutcomesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return Header(section, orientation, role, {"Empfänger", "Ergebnis"});
}

// --- SendAttemptsModel ---------------------------------------------------------

void SendAttemptsModel::showMessage(const SentMessage* message) {
    beginResetModel();
    message_ = message;
    endResetModel();
}

int SendAttemptsModel::rowCount(const QModelIndex& parent) const {
    return RowsOf(parent, message_ ? message_->sends.size() : 0);
}

int SendAttemptsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SendAttemptsModel::data(const QModelIndex& index, int role) const {
    if (!ShowsText(role) || !index.isValid() || index.row() >= rowCount())
        return {};
    const SentRecord& send = message_->sends[static_cast<std::size_t>(index.row())];
    // The count is for this one send, while the table of messages counts over the combined record.
    return ToWidgetText(index.column() == SentAtColumn ? SentAtText(send.sentAt) : DeliveredText(send));
}

QVariant SendAttemptsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return Header(section, orientation, role, {"Gesendet am", "Zugestellt"});
}

} // namespace morvane
