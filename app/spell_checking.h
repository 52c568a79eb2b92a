// German spell checking of "Betreff" and "Nachricht": where the dictionary
// is looked for, the menu action "Rechtschreibprüfung" that turns it on and
// off, and the personal word list that keeps the words added from a context
// menu. The main window keeps the choice in its settings (turned).
//
// Without a German dictionary the action is greyed and says why; nothing
// else changes.
#pragma once

#include "widgets/spell_checker.h"

#include <QObject>
#include <QStringList>

#include <string>
#include <vector>

class QAction;

namespace morvane {

class LineField;
class MessageEdit;

class SpellChecking : public QObject {
    Q_OBJECT

  public:
    // Checks the subject and the message; `toggle` is the main window's
    // checkable action, whose text, check mark and state this keeps. The
    // widgets and the action must outlive it.
    SpellChecking(LineField& subject, MessageEdit& message, QAction& toggle, QObject* parent = nullptr);

    // Looks for the dictionary in the folders; with one, reads the word list
    // of the working folder (a "Fehler" box when it is refused), leaves the
    // pieces the program inserts alone and checks when `on` says so.
    void Start(const std::vector<std::string>& dictionaryFolders, bool on, const QStringList& ignoredPieces);

    bool DictionaryFound() const { return dictionaryFound_; }
    SpellChecker& Checker() { return checker_; }

  signals:
    // The user turned checking over with the action: for the settings.
    void turned(bool on);

  private:
    void ShowActionState();
    void LoadOwnWords();
    void KeepAddedWord(const QString& word);

    SpellChecker checker_;
    MessageEdit& message_;
    LineField& subject_;
    QAction& toggle_;
    bool dictionaryFound_ = false;
    std::string wordListPath_;          // fixed at start-up
    std::vector<std::string> ownWords_; // as the word list file holds them
    bool setWordListAside_ = false;     // it could not be read: move it before the first save
};

} // namespace morvane
