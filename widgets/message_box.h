// The program's message boxes: plain text, a title, OK, and where asked
// details behind a button or a second answer. Each is modal over its parent
// (the application when there is none) and returns when it is closed. Each
// button underlines a letter of its own, so that Alt with it answers.
//
// Tests answer the boxes through a seam instead of the window: a responder,
// once set, is handed each box the program would show and names the button
// it takes (as KeePassXC's MessageBox::setNextAnswer does).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace morvane {

// A box with one OK button; `details`, when given, behind "Details".
void ShowMessage(QWidget* parent, const QString& title, const QString& text, const QString& details = {});

// The same box with a second button beside OK. True when the user chose
// the second button; OK, Escape and the close box all answer false.
bool ShowMessageWithChoice(QWidget* parent, const QString& title, const QString& text, const QString& details,
                           const QString& secondButton);

// A question with two answers, `yes` and `no`; `no` is the default and
// answers Escape and the close box too. True when the user chose `yes`.
bool AskQuestion(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                 const QString& no);

// A question with several answers, given in the order the box shows them;
// the last one (the way out, such as "Abbrechen") is the default and answers
// Escape and the close box too. Returns the index of the answer chosen.
int AskChoice(QWidget* parent, const QString& title, const QString& text, const QString& details,
              const QStringList& answers);

// "Änderungen speichern?" with "Speichern", "Verwerfen" and "Abbrechen";
// "Abbrechen" answers Escape and the close box.
enum class SaveChoice { Save, Discard, Cancel };
SaveChoice AskToSaveChanges(QWidget* parent, const QString& title);

// The texts with an underlined letter each ("&Rest eintragen"): the first
// letter of a text that no text before it, nor OK's "o", took; a text whose
// letters are all taken stays as it is.
QStringList WithMnemonics(const QStringList& texts);

// What a box shows: its answers are the texts of its buttons, in order.
struct MessageBoxContent {
    QString title;
    QString text;
    QString details;
    QStringList buttons;
};

// For tests: while a responder is set, no box is shown. Each box is handed
// to it, and the button whose text it returns answers the box; any other
// text answers as Escape would. Returns the responder it replaces; an empty
// one shows boxes again.
using MessageBoxResponder = std::function<QString(const MessageBoxContent&)>;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

} // namespace morvane
