// The two buttons that end a dialog, in a button box named "buttonBox": the
// first accepts and is the default (Return), the second rejects (as Escape
// and the close box do). Their texts carry mnemonics; screen readers know
// each by its text as it reads.
#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace morvane {

struct EndButtons {
    QDialogButtonBox* box;
    QPushButton* accept;
    QPushButton* reject;
};

// Made in `dialog` and wired to its accept() and reject(); the caller lays
// the box out.
EndButtons AddEndButtons(QDialog& dialog, const QString& acceptText, const QString& acceptName,
                         const QString& rejectText, const QString& rejectName);

} // namespace morvane
