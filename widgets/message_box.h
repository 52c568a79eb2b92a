// The program's message boxes: plain text, a title, OK, and where asked
// details behind a button or a second answer. Each is modal over its parent
// (the application when there is none) and returns when it is closed.
#pragma once

#include <QString>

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

// "Änderungen speichern?" with "Speichern", "Verwerfen" and "Abbrechen";
// "Abbrechen" answers Escape and the close box.
enum class SaveChoice { Save, Discard, Cancel };
SaveChoice AskToSaveChanges(QWidget* parent, const QString& title);

} // namespace morvane
