// The spell checker behind the toolkit's checked controls: one dictionary
// and one memory of judged words for the whole program. Private to platform/.
//
// Words are judged from memory where they were judged before; a new word is
// looked up at once while the current pass of the event loop has spent less
// than a few milliseconds on lookups, and otherwise waits for idle time,
// when the words left are looked up in short slices and the controls then
// underline what was found. So a key press, or opening a long text, never
// waits for more than that budget of lookups.
#pragma once

#include "platform/spell_dictionary.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QDeadlineTimer;

namespace morvane {

enum class Verdict { Correct, Misspelt, Unknown };

// A checked control, told when what it shows may have changed.
class SpellClient {
  public:
    virtual ~SpellClient() = default;
    // Every word again: checking turned on or off, a dictionary arrived,
    // other names accepted.
    virtual void recheckAll() = 0;
    // Where a word is underlined now: a word became correct.
    virtual void recheckFlagged() = 0;
    // Where words waited for idle time; false when the deadline came first.
    virtual bool recheckPending(const QDeadlineTimer& deadline) = 0;
};

class SpellChecking : public QObject {
  public:
    SpellChecking();
    ~SpellChecking() override;

    bool find(const std::vector<std::string>& folders);
    // Starts reading the dictionary found, on a thread of its own, once the
    // current pass of the event loop is over (a frame is being drawn).
    void loadAfterThisPass();
    void startLoading();
    // Test access: reads it now and waits; false when there is none.
    bool waitLoaded();
    // Test access: runs idle time's lookups and rechecks to their end.
    void finishIdleWork();

    // A dictionary is there and checking is on.
    bool active() const { return on_ && dictionary_ != nullptr; }
    void setOn(bool on);

    const QStringList& ignoredPieces() const { return pieces_; }
    void setIgnoredPieces(QStringList pieces);
    void setAcceptedNames(QSet<QString> words);
    void setOwnWords(const QStringList& words);
    // The user added the word from a context menu.
    void addOwnWord(const QString& word);
    std::vector<std::string> takeAddedWords();

    // Within the budget of the pass, or from memory; Unknown while it waits.
    Verdict judge(QStringView word, bool dotFollows);
    // At once, whatever the budget: for the word under a right click.
    bool isMisspeltNow(QStringView word, bool dotFollows);
    QStringList suggestions(const QString& word);

    void addClient(SpellClient* client);
    void removeClient(SpellClient* client);

  private:
    bool lookUp(const QString& key);
    bool withinBudget();
    void queue(const QString& key);
    void idleSlice();
    void adoptLoaded();
    void stopLoader();
    void recheckAll();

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
    std::vector<std::string> added_;

    std::deque<QString> waiting_;
    QSet<QString> waitingSet_;
    QTimer idle_;
    QElapsedTimer passClock_;
    bool passOpen_ = false;

    std::vector<SpellClient*> clients_;
};

} // namespace morvane
