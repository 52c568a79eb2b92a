// "Mitglieder einfügen": a tribe's member list, pasted as the game's tribe
// page gives it, becomes new rows of the address book.
#pragma once

#include "dialogs/member_list.h"
#include "storage/mail_group_entry.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace morvane {

class MemberListField;
class TribeField;

// "Liste:" takes the list (see member_list.h for how it is read, and
// member_list_field.h for how much of a paste it takes); "Stamm:" the tribe
// of the new rows, offering the book's tribes. While the list is edited, a
// line says what "Einfügen" will do ("16 neue Namen, 2 schon im
// Adressbuch") and "Namen:" lists each name found with what becomes of it.
// "Einfügen" (Return, where the field takes no Return itself) ends the
// dialog with the new rows, greyed while there are none; "Abbrechen",
// Escape and the close box end it without any.
class MemberInsertDialog : public QDialog {
    Q_OBJECT

  public:
    // `book`: the address book's rows now; `tribes` as the widgets show
    // them, in the order offered; `tribe`: what "Stamm:" starts with.
    MemberInsertDialog(const std::vector<MailGroupEntry>& book, const QStringList& tribes,
                       const QString& tribe, QWidget* parent);

    // The rows "Einfügen" adds, in list order: each new name with the tribe
    // and an empty note.
    std::vector<MailGroupEntry> newRows() const;

    void accept() override;

  private:
    void readList();

    BookRoom room_;
    MemberListField* list_;
    TribeField* tribe_;
    QLabel* notice_;
    QLabel* summary_;
    MemberListModel* members_;
    QListView* names_;
    QPushButton* insert_;
    MemberReading reading_;
};

// Shows the dialog, modal over `parent`; the new rows after "Einfügen",
// nothing otherwise.
std::optional<std::vector<MailGroupEntry>> AskForMembers(QWidget* parent,
                                                         const std::vector<MailGroupEntry>& book,
                                                         const QStringList& tribes, const QString& tribe);

} // namespace morvane
