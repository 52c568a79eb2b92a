// The aids of writing on the main window's fields, for the window's run:
// German spell checking of subject and message, switched by the window's
// "Rechtschreibprüfung", and nickname completion in the recipient field.
// The window makes them on its own fields (MainWindow::attachComposeAids);
// the program starts them and loads the nicknames.
#pragma once

#include "app/spell_checking.h"

class QAction;
class QWidget;

namespace morvane {

class LineField;
class MessageEdit;
class PieceCompleter;

struct ComposeAids {
    // The fields and the action outlive the aids; `window` is their window.
    ComposeAids(LineField& recipients, LineField& subject, MessageEdit& message, QAction& spellToggle,
                QWidget* window);

    // Offers the mail group file's nicknames (again, after the dialog saved
    // it), and lets the spell checker take their words as correct.
    void loadNicknames();

    SpellChecking spelling;
    PieceCompleter* completer; // owned by the recipient field
};

} // namespace morvane
