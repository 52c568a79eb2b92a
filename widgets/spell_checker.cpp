/*
 * Judges the words of the attached text widgets against a German dictionary, the user's own words
 * and accepted names. Each widget has a SpellClient, and the checker tells these clients to
 * recheck whenever something changes that verdicts depend on. The dictionary is read on a thread
 * and adopted on the checker's own thread. Lookups are limited per pass of the event loop; words
 * beyond the limit go into a queue that a timer works off in short slices, after which the clients
 * recheck what was pending. Verdicts from the dictionary are remembered in known_.
 */
#include "widgets/spell_checker.h"

#include "spelling/spell_words.h"
#include "widgets/spell_client.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace morvane {
namespace {

// Lookups one pass of the event loop may spend before new words wait for
// idle time, and the length of one idle slice: both well inside a frame.
constexpr int kPassBudgetMs = 8;
constexpr int kIdleSliceMs = 5;
constexpr qsizetype kMostSuggestions = 5;
// Judged words kept in memory; beyond this the memory starts again.
constexpr qsizetype kMostKnownWords = 500'000;
// No dictionary holds a longer word (Hunspell refuses them unread); such a
// run of letters is judged without being looked up or remembered.
constexpr qsizetype kLongestWord = 100;

} // namespace

SpellChecker::SpellChecker(QString addWordText, QObject* parent)
    : QObject(parent), addWordText_(std::move(addWordText)) {
    // An interval of 0 fires on each pass of the event loop once its waiting events are handled,
    // so the slices give way to input.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, [this] { idleSlice(); });
}

SpellChecker::~SpellChecker() {
    // The loader's lambda uses this, so the thread must end before any member goes.
    stopLoader();
    // The widgets stay; their underlines go with the checker.
    on_ = false;
    recheckAll();
    // Emptied before the deletions, so that a removeClient call during the loop cannot change the
    // vector being walked.
    const std::vector<SpellClient*> clients = std::exchange(clients_, {});
    for (SpellClient* client : clients)
        delete client;
}

bool SpellChecker::findDictionary(const std::vector<std::string>& folders) {
    std::optional<DictionaryFiles> files = FindGermanDictionary(folders);
    if (files == files_)
        return files_.has_value();
    // Joined before the reset, or the old thread could still store its dictionary in loaded_
    // afterwards. own_ and names_ are kept; adoptLoaded puts the own words into the next
    // dictionary.
    stopLoader();
    files_ = std::move(files);
    dictionary_.reset();
    loaded_.reset();
    loadFinished_ = false;
    loadRequested_ = false;
    known_.clear();
    waiting_.clear();
    waitingSet_.clear();
    recheckAll();
    return files_.has_value();
}

void SpellChecker::check(QLineEdit* field) {
    // A widget that already has a client gets no second one, so repeated calls are harmless.
    if (field && !clientOf(field))
        addClient(AttachSpellClient(*this, field));
}

void SpellChecker::check(QPlainTextEdit* edit) {
    if (edit && !clientOf(edit))
        addClient(AttachSpellClient(*this, edit));
}

void SpellChecker::loadAfterThisPass() {
    if (loadRequested_)
        return;
    loadRequested_ = true;
    // Once the frame being drawn is done: reading the dictionary must not
    // hold up the first picture of the window.
    QMetaObject::invokeMethod(
        this, [this] { startLoading(); }, Qt::QueuedConnection);
}

void SpellChecker::startLoading() {
    // loadFinished_ stays true after a failed open too, so the same files are not tried again
    // until findDictionary finds different ones.
    if (!files_ || dictionary_ || loader_.joinable() || loadFinished_)
        return;
    // The thread works on its own copy of the files and shares only loaded_, under the mutex.
    loader_ = std::thread([this, files = *files_] {
        std::unique_ptr<SpellDictionary> dictionary = SpellDictionary::Open(files);
        {
            std::lock_guard lock(loadedMutex_);
            loaded_ = std::move(dictionary);
        }
        QMetaObject::invokeMethod(
            this, [this] { adoptLoaded(); }, Qt::QueuedConnection);
    });
}

void SpellChecker::stopLoader() {
    // The read cannot be cancelled, so this blocks until the thread is done.
    if (loader_.joinable())
        loader_.join();
}

void SpellChecker::adoptLoaded() {
    if (!loader_.joinable())
        return; // taken already, or dropped by findDictionary()
    loader_.join();
    loadFinished_ = true;
    {
        std::lock_guard lock(loadedMutex_);
        dictionary_ = std::move(loaded_);
    }
    if (!dictionary_)
        return;
    // Own words set while the dictionary was loading reached only own_, so they are added now,
    // before the widgets recheck.
    for (const QString& word : own_)
        dictionary_->Add(word.toStdString());
    recheckAll();
}

bool SpellChecker::waitForDictionary() {
    startLoading();
    // Joins the thread at once instead of waiting for its queued call, which later finds nothing
    // to join and returns.
    adoptLoaded();
    return dictionary_ != nullptr;
}

void SpellChecker::finishIdleWork() {
    while (idle_.isActive())
        idleSlice();
}

std::vector<std::pair<int, int>> SpellChecker::misspeltRanges(const QWidget* widget) const {
    const SpellClient* client = clientOf(widget);
    return client ? client->misspeltRanges() : std::vector<std::pair<int, int>>{};
}

void SpellChecker::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    recheckAll();
}

void SpellChecker::setIgnoredPieces(const QStringList& pieces) {
    QStringList trimmed;
    for (const QString& piece : pieces)
        if (QString bare = piece.trimmed(); !bare.isEmpty())
            trimmed << bare;
    if (trimmed == pieces_)
        return;
    pieces_ = std::move(trimmed);
    recheckAll();
}

void SpellChecker::setAcceptedNames(const QStringList& names) {
    QSet<QString> words;
    for (const QString& name : names)
        for (const WordSpan& word : WordsToCheck(name, {}))
            words.insert(name.mid(word.start, word.length));
    if (words == names_)
        return;
    // known_ can stay: it holds dictionary verdicts only, and both judging methods ask names_
    // before it.
    names_ = std::move(words);
    recheckAll();
}

void SpellChecker::setOwnWords(const QStringList& words) {
    QSet<QString> own(words.begin(), words.end());
    if (own == own_)
        return;
    if (dictionary_) {
        // Only the difference is applied: going from {a, b} to {b, c} removes a and adds c.
        // Without a dictionary the words just wait in own_.
        for (const QString& word : own_)
            if (!own.contains(word))
                dictionary_->Remove(word.toStdString());
        for (const QString& word : own)
            if (!own_.contains(word))
                dictionary_->Add(word.toStdString());
    }
    own_ = std::move(own);
    known_.clear();
    recheckAll();
}

void SpellChecker::addOwnWord(const QString& word) {
    if (own_.contains(word))
        return;
    own_.insert(word);
    if (dictionary_)
        dictionary_->Add(word.toStdString());
    // The word may be remembered both with and without a following dot; the other verdicts stay.
    known_.remove(word);
    known_.remove(word + QLatin1Char('.'));
    for (SpellClient* client : clients_)
        client->recheckFlagged();
    emit wordAdded(word);
}

// The cheap tests come first, and only a word that needs the dictionary draws on the pass budget.
// Unknown means the word is queued and will be judged in idle time.
SpellChecker::Verdict SpellChecker::judge(QStringView word, bool dotFollows) {
    if (!active())
        return Verdict::Correct;
    if (word.size() > kLongestWord)
        return Verdict::Misspelt;
    const QString plain = word.toString();
    if (own_.contains(plain) || names_.contains(plain))
        return Verdict::Correct;
    const QString key = dotFollows ? plain + QLatin1Char('.') : plain;
    if (const auto it = known_.constFind(key); it != known_.cend())
        return it.value() ? Verdict::Correct : Verdict::Misspelt;
    if (!withinBudget()) {
        queue(key);
        return Verdict::Unknown;
    }
    return lookUp(key) ? Verdict::Correct : Verdict::Misspelt;
}

// Takes the steps of judge but ignores the budget, so the answer is always definite, at the cost
// of a lookup on the spot. If the word is also queued, idleSlice finds it known and skips it.
bool SpellChecker::isMisspeltNow(QStringView word, bool dotFollows) {
    if (!active())
        return false;
    if (word.size() > kLongestWord)
        return true;
    const QString plain = word.toString();
    if (own_.contains(plain) || names_.contains(plain))
        return false;
    const QString key = dotFollows ? plain + QLatin1Char('.') : plain;
    if (const auto it = known_.constFind(key); it != known_.cend())
        return !it.value();
    return !lookUp(key);
}

QStringList SpellChecker::suggestions(const QString& word) {
    QStringList list;
    if (!dictionary_)
        return list;
    for (const std::string& suggestion :
         dictionary_->Suggestions(word.toStdString(), static_cast<std::size_t>(kMostSuggestions)))
        list << QString::fromStdString(suggestion);
    return list;
}

// Uses dictionary_ without a test: idleSlice checks it first, and the judging methods return early
// when not active(). The key "usw." is tried as "usw", then with its dot.
bool SpellChecker::lookUp(const QString& key) {
    const bool dotFollows = key.endsWith(QLatin1Char('.'));
    const QString word = dotFollows ? key.chopped(1) : key;
    // Abbreviations stand in the dictionary with their dot ("usw.").
    const bool correct = dictionary_->IsCorrect(word.toStdString()) ||
                         (dotFollows && dictionary_->IsCorrect(key.toStdString()));
    if (known_.size() >= kMostKnownWords)
        known_.clear();
    known_.insert(key, correct);
    return correct;
}

bool SpellChecker::withinBudget() {
    if (!passOpen_) {
        passOpen_ = true;
        passClock_.start();
        // The pass ends when the event loop gets control back.
        QTimer::singleShot(0, this, [this] { passOpen_ = false; });
    }
    // The clock runs from the first request in a pass: at 7 ms a lookup may still start, at 8 ms
    // words are queued.
    return passClock_.elapsed() < kPassBudgetMs;
}

void SpellChecker::queue(const QString& key) {
    // The set mirrors the deque to keep a word from being queued twice, so both must change
    // together.
    if (waitingSet_.contains(key))
        return;
    waitingSet_.insert(key);
    waiting_.push_back(key);
    if (!idle_.isActive())
        idle_.start();
}

void SpellChecker::idleSlice() {
    const QDeadlineTimer slice(kIdleSliceMs);
    while (!waiting_.empty()) {
        // Returning leaves the timer running, and the next timeout goes on with the rest of the
        // queue.
        if (slice.hasExpired())
            return;
        const QString key = std::move(waiting_.front());
        waiting_.pop_front();
        waitingSet_.remove(key);
        if (dictionary_ && !known_.contains(key))
            lookUp(key);
    }
    // Every word is judged: let the widgets show it. A widget that gives
    // back a word for later has queued it again.
    for (SpellClient* client : clients_)
        if (!client->recheckPending(slice))
            return;
    // Rechecking may have queued words again, in which case the timer must keep running.
    if (waiting_.empty())
        idle_.stop();
}

void SpellChecker::recheckAll() {
    for (SpellClient* client : clients_)
        client->recheckAll();
}

void SpellChecker::addClient(SpellClient* client) {
    clients_.push_back(client);
}

void SpellChecker::removeClient(SpellClient* client) {
    std::erase(clients_, client);
}

SpellClient* SpellChecker::clientOf(const QObject* widget) const {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [widget](const SpellClient* client) { return client->widget() == widget; });
    return it == clients_.end() ? nullptr : *it;
}

} // namespace morvane
