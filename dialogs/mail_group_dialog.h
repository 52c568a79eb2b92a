// The mail group dialog: the address book as a table, and the nicknames it
// hands back for the recipient field.
#pragma once

#include "storage/file_stamp.h"
#include "storage/mail_group_entry.h"
#include "text/text_operations.h"

#include <QDialog>

#include <vector>

class QByteArray;
class QModelIndex;
class QPushButton;
class QTreeView;
class QWidget;

namespace morvane {

// What the dialog ended with.
struct MailGroupResult {
    // The file holds the rows as the dialog showed them: they were saved by
    // "OK.", by "Absender nutzen" or "Rundschreiben" (when there were
    // changes), or by "Speichern" when leaving with changes.
    bool saved = false;
    // "Absender nutzen": the selected nicknames in table order;
    // "Rundschreiben": every nickname, trimmed. The caller inserts each,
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
// (again: the other way round), in German order, so that a whole tribe is
// one click and one Shift+click away. A sort that puts the rows in another
// order is a change, as the file keeps the order shown. "Löschen" removes
// every selected row and leaves none selected; a double-click edits the row
// it hits (below the rows: adds one); "Neuer Name" adds one at the end.
//
// The dialog can be resized: it opens with the size `geometry` holds (its
// own smallest size when that is smaller or none) and gives back the
// geometry it had when it ended, for the caller to keep.
MailGroupResult RunMailGroupDialog(QWidget* parent, QByteArray& geometry);

class MailGroupModel;
class MailGroupSortModel;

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
    void editRow(const QModelIndex& shown);
    void addRow();
    void deleteSelectedRows();
    void endWithNicknames(std::vector<Text> nicknames, const QString& button);
    // Saves the rows in the order shown, after the check that the file was
    // not changed meanwhile; `button` is named in the boxes as the way to try
    // again. False, the user told why, when the rows were not saved.
    bool save(const QString& button);

    // Model rows of the selected rows, in the order shown.
    std::vector<int> selectedRows() const;
    std::vector<MailGroupEntry> rowsShown() const;

    MailGroupModel* model_;
    MailGroupSortModel* sorted_;
    QTreeView* table_;
    FileStamp stamp_;
    bool unsaved_ = false;
    MailGroupResult outcome_;
};

} // namespace morvane
