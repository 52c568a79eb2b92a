// The mail group dialog: the address book as a table, and the nicknames it
// hands back for the recipient field.
#pragma once

#include "text/text_operations.h"

#include <vector>

class QSize;
class QWidget;

namespace morvane {

// What the dialog ended with.
struct MailGroupResult {
    // The file holds the rows as the dialog showed them: they were saved by
    // "OK.", "Absender nutzen" or "Rundschreiben".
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
// overwrites it. "Absender nutzen" and "Rundschreiben" save the same way
// before they end the dialog. "Abbruch" or the close box with changes asks
// "Änderungen speichern?" (Speichern, Verwerfen, Abbrechen).
//
// Several rows may be selected at once, and a click on a column title sorts
// the rows by that column (again: the other way round), in German order.
// "Löschen" removes every selected row; a double-click edits the row it
// hits; "Neuer Name" adds one.
//
// The dialog can be resized: it opens with `size` (its own smallest size
// when that is smaller or empty) and gives back the size it had when it
// ended, for the caller to remember.
MailGroupResult RunMailGroupDialog(QWidget* parent, QSize& size);

} // namespace morvane
