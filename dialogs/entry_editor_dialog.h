// The entry editor: one address book row in three fields, for the mail group
// dialog to add or to change.
#pragma once

#include "storage/mail_group_entry.h"

#include <QDialog>

#include <QStringList>

#include <optional>

class QWidget;

namespace morvane {

class LineField;
class TribeField;

// "Hinzufügen..." with the fields "Nickname:", "Stamm:" and "Vermerk:"
// (each named by its label) and "OK." / "Abbruch". Return confirms, Escape
// and the close box cancel. The nickname becomes a recipient, so its field
// takes only characters cp1252 can hold; should one get in some other way,
// "OK." says so in a "Fehler" box and the editor stays open. "Stamm:"
// offers the tribes already in the address book.
class EntryEditorDialog : public QDialog {
    Q_OBJECT

  public:
    // `tribes` as the widgets show them, in the order offered.
    EntryEditorDialog(const MailGroupEntry& entry, const QStringList& tribes, QWidget* parent);

    // The three fields as typed, untrimmed.
    MailGroupEntry entry() const;

    void accept() override;

  private:
    LineField* nicknameField_;
    TribeField* tribeField_;
    LineField* noteField_;
};

// Shows the editor, modal over `parent`, with the entry's cells (empty ones
// for a new row) and returns the edited entry after "OK.", nothing after
// "Abbruch", Escape or the close box. It never touches the table itself.
std::optional<MailGroupEntry> EditMailGroupEntry(QWidget* parent, const MailGroupEntry& entry,
                                                 const QStringList& tribes);

} // namespace morvane
