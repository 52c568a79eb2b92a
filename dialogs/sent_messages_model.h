// The tables of "Gesendete Nachrichten": the messages with their search, and
// the selected message's recipients and sends. Each shows the program's
// records as they are; nothing here edits them.
#pragma once

#include "storage/sent_message.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace morvane {

// The messages, newest first: "Gesendet am" (of the latest send), "Betreff",
// "Zugestellt".
class SentMessagesModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { SentAtColumn, SubjectColumn, DeliveredColumn, ColumnCount };

    explicit SentMessagesModel(std::vector<SentMessage> newestFirst, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const SentMessage& message(int row) const { return messages_[static_cast<std::size_t>(row)]; }
    // True when the subject, text or a recipient of any send of the message
    // holds the case-folded text (see FoldCase).
    bool holds(int row, std::string_view foldedSearch) const;

  private:
    std::vector<SentMessage> messages_;
    // What the search looks through, per message; made at the first search.
    mutable std::vector<Text> searchable_;
};

// The messages that hold the search text, in the model's order.
class SentMessagesFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit SentMessagesFilter(SentMessagesModel* messages, QObject* parent = nullptr);

    // Keeps the messages that hold `search`, whatever its case; an empty
    // search keeps them all.
    void setSearch(const QString& search);
    // The message of a row of this model; null for an invalid index.
    const SentMessage* messageAt(const QModelIndex& index) const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    SentMessagesModel* messages_;
    Text foldedSearch_;
};

// The recipients of a message with what became of each over all its sends:
// "Empfänger", "Ergebnis".
class RecipientOutcomesModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { RecipientColumn, OutcomeColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The message to show; null shows none. It must outlive its showing.
    void showMessage(const SentMessage* message);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    const SentMessage* message_ = nullptr;
};

// The sends of a message, the first one first: "Gesendet am", "Zugestellt".
class SendAttemptsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { SentAtColumn, DeliveredColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The message to show; null shows none. It must outlive its showing.
    void showMessage(const SentMessage* message);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    const SentMessage* message_ = nullptr;
};

} // namespace morvane
