// The mail group dialog: the address book as a table, and the nicknames it
// hands back for the recipient field.
#pragma once

#include "dialogs/tribe_filter.h"
#include "storage/file_stamp.h"
#include "storage/mail_group_entry.h"
#include "text/text_operations.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <vector>

class QAction;
class QByteArray;
class QKeySequence;
class QModelIndex;
class QPushButton;
class QWidget;

namespace morvane {

// What the dialog ended with.
struct MailGroupResult {
    // The file holds the rows as the dialog showed them: they were saved by
    // "OK.", by "Absender nutzen" or "Rundschreiben" (when there were
    // changes), or by "Speichern" when leaving with changes.
    bool saved = false;
    // "Absender nutzen": the selected nicknames in table order;
    // "Rundschreiben": every nickname shown, trimmed. The caller inserts each,
    // followed by ";", into the recipient field. Empty otherwise.
    std::vector<Text> nicknames;
};

// Shows the mail group file's rows and returns when the dialog has ended.
//
// The rows live only in the dialog until "OK." writes them all back, in the
// order shown; when that save fails, a "Fehler" box names the file and the
// reason and the dialog stays open with the rows as they are. When the file
// was changed on disk since the dialog read it, the first "OK." does not
// save: a "Fehler" box says so and the dialog stays open; another "OK."
// overwrites it. "Absender nutzen" and "Rundschreiben" save changes the same
// way before they end the dialog (and stay open when the save does not
// happen); without changes they write nothing. "Abbruch", Escape or the
// close box with changes asks "Änderungen speichern?": "Speichern" saves as
// "OK." does and ends, "Verwerfen" ends without saving, "Abbrechen" stays.
// Return is "OK.".
//
// Several rows may be selected at once (Ctrl+click, Shift+click, Shift+arrow
// keys, Ctrl+A), and a click on a column title sorts the rows by that column
// (again: the other way round), in German order; by "Stamm", the names of a
// tribe go in German order too. A sort that puts the rows in another order
// is a change, as the file keeps the order shown. "Löschen" (Delete) removes
// every selected row and leaves none selected; "Bearbeiten..." (F2) edits
// the current row, a double-click the row it hits (below the rows: adds
// one); "Neuer Name" adds one at the end. Ctrl+C copies the selected rows,
// and the context menu also sorts (see mail_group_table.h).
//
// "Stamm:" above the table shows the rows of one tribe ("Alle Stämme":
// every row); "Rundschreiben" and Ctrl+A then take the rows shown, while the
// file keeps every row. "Mitglieder einfügen..." adds a tribe's member list
// (see member_insert_dialog.h) as new rows at the end, or in their places
// when the table is sorted, and shows them; they are a change like any
// other.
//
// The dialog can be resized: it opens with the geometry `geometry` holds
// (when that is empty or none, with room for 15 rows; never below its own
// smallest size) and gives back the geometry it had when it ended, for the
// caller to keep.
MailGroupResult RunMailGroupDialog(QWidget* parent, QByteArray& geometry);

class MailGroupModel;
class MailGroupSortModel;
class MailGroupTable;
class TribeChoice;
class TribeFilterModel;

// The dialog RunMailGroupDialog shows, over the rows and the stamp of the
// file they were read from. "OK." (accept) saves; "Abbruch", Escape and the
// close box (reject) ask first when there are changes not yet saved.
class MailGroupDialog : public QDialog {
    Q_OBJECT

  public:
    MailGroupDialog(std::vector<MailGroupEntry> rows, FileStamp stamp, QWidget* parent);

    // What the dialog ended with; meaningful once it has ended.
    const MailGroupResult& outcome() const { return outcome_; }
    // True while the rows differ from what was read or last saved.
    bool hasUnsavedChanges() const { return unsaved_; }

    void accept() override;
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* addButton(const QString& text, const QString& objectName);
    QAction* tableAction(const QString& text, const QKeySequence& key, const QString& objectName);
    void editRow(const QModelIndex& shown);
    void editCurrentRow();
    void addRow();
    void deleteSelectedRows();
    void insertMembers();
    void endWithNicknames(std::vector<Text> nicknames, const QString& button);
    // Saves the rows in the order kept, after the check that the file was
    // not changed meanwhile; `button` is named in the boxes as the way to try
    // again. False, the user told why, when the rows were not saved.
    bool save(const QString& button);

    // Counts the tribes again, for the choice and the fields that offer them.
    void countTribes();
    QStringList tribeNames();
    void updateActions();

    // Every row in the order kept (the order shown with "Alle Stämme").
    std::vector<MailGroupEntry> rowsInOrder() const;
    std::vector<MailGroupEntry> rowsShown() const;

    MailGroupModel* model_;
    MailGroupSortModel* sorted_;
    TribeFilterModel* shown_;
    MailGroupTable* table_;
    TribeChoice* tribeChoice_;
    QAction* editAction_ = nullptr;
    QPushButton* editButton_ = nullptr;
    FileStamp stamp_;
    bool unsaved_ = false;
    MailGroupResult outcome_;
    std::vector<TribeCount> tribes_;
    // Counts the tribes once after a burst of row changes.
    QTimer recount_;
};

} // namespace morvane
