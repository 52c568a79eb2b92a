// What "Mitglieder einfügen" makes of a pasted member list, apart from its
// window: which names are new to the address book, which it holds already,
// which come twice, and which it cannot take, and why.
//
// The names are found by the reading of text/name_list.h. A name is
// compared with the book's nicknames as the file keeps them (the spaces at
// their ends dropped), byte for byte. A name the book cannot hold is
// refused with its reason, never added: a character cp1252 cannot hold (it
// would be sent as "&#N;", whose ";" splits it), a line break or another
// control character (the file could not read it back as one line), more
// than kLongestMemberName characters; so is every name beyond what the file
// takes (kMaxMailGroupEntries rows, kMaxMailGroupFileBytes bytes).
#pragma once

#include "storage/mail_group_entry.h"

#include <QAbstractListModel>
#include <QString>

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvane {

// No player's name is longer; a longer line is no name.
inline constexpr int kLongestMemberName = 255;

// The address book as new members meet it: the nicknames it holds and the
// room left in its file. Made once per dialog, in one pass over the rows.
class BookRoom {
  public:
    explicit BookRoom(const std::vector<MailGroupEntry>& book);

    bool holds(const Text& nickname) const { return nicknames_.count(nickname) > 0; }
    std::size_t rows() const { return rows_; }
    // The bytes the file of the book takes.
    std::size_t bytes() const { return bytes_; }

  private:
    std::unordered_set<Text> nicknames_;
    std::size_t rows_ = 0;
    std::size_t bytes_ = 0;
};

enum class MemberState { New, InBook, Repeated, Refused };

struct ListedMember {
    QString name; // as listed
    MemberState state = MemberState::New;
    QString reason; // why a Refused name is not added
};

struct MemberReading {
    std::vector<ListedMember> members; // every name found, in list order
    std::vector<Text> added;           // the New ones as the book keeps them, in list order
    int inBook = 0;
    int repeated = 0;
    int refused = 0;
};

// Reads the list for rows of the tribe `tribe` (as the file will keep it,
// which decides the room each row takes).
MemberReading ReadMembers(const QString& list, const BookRoom& book, std::string_view tribe);

// The line the dialog shows, for example "16 neue Namen, 2 schon im
// Adressbuch".
QString MemberSummary(const MemberReading& reading);

// The names of a reading for a list view, each with what becomes of it
// ("Horst – schon im Adressbuch"), also as its tool tip, for a line too
// long for the view; an overlong name is shown cut.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit MemberListModel(QObject* parent) : QAbstractListModel(parent) {}

    // Replaces the names shown, in one reset.
    void setMembers(std::vector<ListedMember> members);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::vector<ListedMember> members_;
};

} // namespace morvane
