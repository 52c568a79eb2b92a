// German spelling in chosen one-line fields and multi-line edits, over a
// Hunspell dictionary that is loaded on a thread of its own once the first
// checked widget has been drawn. A misspelt word gets a red wavy underline.
// A right click on one puts up to five suggestions first in the context menu
// (choosing one replaces the word, as one undo step), then an entry that adds
// the word to the user's own words, then the widget's usual entries.
//
// Never flagged: a word holding a digit, a web or mail address, a single
// letter, the pieces the program inserts itself (setIgnoredPieces), the words
// of the names given (setAcceptedNames), and the user's own words. Umlauts
// and ß are checked and suggested right whatever encoding the dictionary's
// files use.
//
// A key press costs little however long the text: each word is looked up
// once and remembered. New words are looked up at once while the current
// pass of the event loop has spent less than a few milliseconds on lookups;
// the rest wait for idle time, when they are looked up in short slices and
// the widgets then underline what was found.
#pragma once

#include "spelling/spell_dictionary.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace morvane {

class SpellClient;

class SpellChecker : public QObject {
    Q_OBJECT

  public:
    // addWordText is the context menu entry that adds a word to the user's own.
    explicit SpellChecker(QString addWordText, QObject* parent = nullptr);
    ~SpellChecker() override;

    // Looks for a German dictionary (de_DE, de_AT or de_CH: .aff and .dic
    // side by side) in the folders, in that order. False when there is none:
    // then nothing is checked and the context menus stay as they are.
    bool findDictionary(const std::vector<std::string>& folders);
    bool hasDictionary() const { return files_.has_value(); }

    // Checks the widget's text from now on, until the widget or the checker
    // goes. A widget already checked stays as it is.
    void check(QLineEdit* field);
    void check(QPlainTextEdit* edit);

    // On until turned off; off takes the underlines and the suggestions away.
    void setOn(bool on);
    bool isOn() const { return on_; }

    // The user's own words, never flagged; replaces those given before.
    void setOwnWords(const QStringList& words);
    // Names (the address book's nicknames) whose words are never flagged, so
    // "Hans_Wurst" lets "Hans" and "Wurst" pass; replaces those given before.
    void setAcceptedNames(const QStringList& names);
    // Texts the program inserts (emoticons, forum tags), never flagged where
    // they stand on their own: one that begins or ends with a letter does not
    // count where a letter touches it on that side. Blanks at their ends do
    // not count.
    void setIgnoredPieces(const QStringList& pieces);

    // --- Test access ---
    // Reads the dictionary now and waits for it; false when there is none.
    bool waitForDictionary();
    // Runs idle time's lookups and the widgets' rechecks to their end.
    void finishIdleWork();
    // Where the widget shows a misspelt word: (start, length) in its text.
    std::vector<std::pair<int, int>> misspeltRanges(const QWidget* widget) const;

    // --- For the checked widgets (spell_checker.cpp) ---
    enum class Verdict { Correct, Misspelt, Unknown };
    // A dictionary is there and checking is on.
    bool active() const { return on_ && dictionary_ != nullptr; }
    const QStringList& ignoredPieces() const { return pieces_; }
    const QString& addWordText() const { return addWordText_; }
    // Within the budget of the pass, or from memory; Unknown while it waits.
    Verdict judge(QStringView word, bool dotFollows);
    // At once, whatever the budget: for the word under a right click.
    bool isMisspeltNow(QStringView word, bool dotFollows);
    QStringList suggestions(const QString& word);
    // The user added the word from a context menu.
    void addOwnWord(const QString& word);
    // Starts reading the dictionary found, on a thread of its own, once the
    // current pass of the event loop is over (a frame is being drawn).
    void loadAfterThisPass();
    void removeClient(SpellClient* client);

  signals:
    // The user added the word from a context menu; the program keeps it.
    void wordAdded(const QString& word);

  private:
    void addClient(SpellClient* client);
    SpellClient* clientOf(const QObject* widget) const;
    void startLoading();
    bool lookUp(const QString& key);
    bool withinBudget();
    void queue(const QString& key);
    void idleSlice();
    void adoptLoaded();
    void stopLoader();
    void recheckAll();

    QString addWordText_;
    std::optional<DictionaryFiles> files_;
    std::unique_ptr<SpellDictionary> dictionary_;
    std::thread loader_;
    std::mutex loadedMutex_;
    std::unique_ptr<SpellDictionary> loaded_; // handed over by the loader
    bool loadFinished_ = false;
    bool loadRequested_ = false;

    bool on_ = true;
    QHash<QString, bool> known_; // key: the word, with "." when one follows
    QSet<QString> names_;
    QSet<QString> own_;
    QStringList pieces_;

    std::deque<QString> waiting_;
    QSet<QString> waitingSet_;
    QTimer idle_;
    QElapsedTimer passClock_;
    bool passOpen_ = false;

    std::vector<SpellClient*> clients_;
};

} // namespace morvane
