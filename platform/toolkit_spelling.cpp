/*
 * Underlines misspelt words in text areas and one-line fields and offers corrections in their
 * context menus. One shared checker holds the dictionary, the remembered verdicts and a queue of
 * words not yet judged; a client attached to the control cuts its text into words and asks for
 * verdicts. Painting a checked control starts a thread that reads the dictionary, and its arrival
 * makes the clients check again. Lookups that exceed the time of one event loop pass are queued,
 * worked off by a timer in idle time, and followed by a recheck of the places left open.
 */
#include "platform/toolkit_spelling.h"

#include "platform/cp1252.h"
#include "platform/spell_words.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"
#include "platform/toolkit_state.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextLayout>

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

// MisspeltRanges recognises the marks in a text area by this underline style, so the two have to
// change together.
QTextCharFormat MisspeltFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

const QString kAreaSpellerName = QStringLiteral("spellHighlighter");
const QString kFieldSpellerName = QStringLiteral("spellFieldChecker");

// The classes here carry no meta-object of their own, so they are found by
// name and C++ cast rather than by qobject_cast.
template <typename Speller> Speller* FindSpeller(QObject* owner, const QString& name) {
    // Yields null both when no direct child has the name and when the child found is of another
    // class.
    return dynamic_cast<Speller*>(owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

SpellChecking& Spelling() {
    auto& spelling = State().spelling;
    // Made on first use. Code that must not bring a checker into being, such as the clients'
    // destructors, reads State().spelling itself.
    if (!spelling)
        spelling.reset(new SpellChecking);
    return *spelling;
}

// --- The context menu over a misspelt word ------------------------------------------

// Puts the suggestions and the entry that adds the word in front of the
// control's own menu. `replace` puts a suggestion in the word's place.
void ShowSpellingMenu(QMenu* menu, const QPoint& globalPosition, const QString& word, const Text& addWordText,
                      const std::function<void(const QString&)>& replace) {
    // Everything is inserted in front of this one action, so the suggestions keep their order,
    // followed by the add entry, a separator and the control's own entries. With an empty menu
    // this is null, and insertAction then appends.
    QAction* before = menu->actions().value(0);
    for (const QString& suggestion : Spelling().suggestions(word)) {
        auto* action = new QAction(suggestion, menu);
        QObject::connect(action, &QAction::triggered, menu, [replace, suggestion] { replace(suggestion); });
        menu->insertAction(before, action);
    }
    auto* add = new QAction(FromCp1252(addWordText), menu);
    QObject::connect(add, &QAction::triggered, menu, [word] { Spelling().addOwnWord(word); });
    menu->insertAction(before, add);
    menu->insertSeparator(before);
    menu->exec(globalPosition);
}

// --- Text areas: a highlighter over the document ------------------------------------

// What a block's words came to, kept with the block.
class SpellMarks : public QTextBlockUserData {
  public:
    SpellMarks(bool flagged, bool pending) : flagged(flagged), pending(pending) {}
    bool flagged; // a word is underlined
    bool pending; // a word waits for idle time
};

const SpellMarks* MarksOf(const QTextBlock& block) {
    // The cast relies on AreaSpeller being the one that sets user data on these blocks. The result
    // is null for a block with nothing flagged or pending.
    return static_cast<const SpellMarks*>(block.userData());
}

// The highlighter is a child of the document, not of the text area, so it has to be looked for
// there and dies with the document. Qt calls highlightBlock for blocks whose text changed; the
// recheck methods call for it again when the verdicts may have changed instead.
class AreaSpeller : public QSyntaxHighlighter, public SpellClient {
  public:
    AreaSpeller(QPlainTextEdit* area, Text addWordText)
        : QSyntaxHighlighter(area->document()), area_(area), addWordText_(std::move(addWordText)),
          misspelt_(MisspeltFormat()) {
        setObjectName(kAreaSpellerName);
        Spelling().addClient(this);
        // A scroll area receives its paint and context menu events through the viewport, so a
        // filter on the area itself would miss them.
        area->viewport()->installEventFilter(this);
    }
    ~AreaSpeller() override {
        // Going through Spelling() here could create a new checker after the old one is gone.
        // While the checker lives, the client has to be taken out, or the next recheck would call
        // a destroyed object.
        if (State().spelling)
            State().spelling->removeClient(this);
    }

    void recheckAll() override { rehighlight(); }

    // Serves a word newly added by the user: that can turn a misspelt word into a correct one but
    // not the reverse, so blocks without an underline need no second look.
    void recheckFlagged() override {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            if (const SpellMarks* marks = MarksOf(block); marks && marks->flagged)
                rehighlightBlock(block);
    }

    bool recheckPending(const QDeadlineTimer& deadline) override {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const SpellMarks* marks = MarksOf(block);
            if (!marks || !marks->pending)
                continue;
            // Tested before a block rather than within one, so a long block may overrun the slice.
            // The next call walks from the top again, but blocks settled by now have lost their
            // pending mark and are passed over quickly.
            if (deadline.hasExpired())
                return false;
            rehighlightBlock(block);
        }
        return true;
    }

  protected:
    // Qt discards the block's earlier highlighting before this call. Correct and unknown words
    // therefore need no format, and an inactive checker leaves the block without underlines.
    void highlightBlock(const QString& text) override {
        bool flagged = false;
        bool pending = false;
        SpellChecking& spelling = Spelling();
        if (spelling.active()) {
            for (const WordSpan& word : WordsToCheck(text, spelling.ignoredPieces())) {
                switch (spelling.judge(QStringView(text).mid(word.start, word.length), word.dotFollows)) {
                case Verdict::Misspelt:
                    setFormat(static_cast<int>(word.start), static_cast<int>(word.length), misspelt_);
                    flagged = true;
                    break;
                case Verdict::Unknown:
                    pending = true;
                    break;
                case Verdict::Correct:
                    break;
                }
            }
        }
        // The block owns its user data and deletes the previous marks when new ones are set. Null
        // stands for a block that neither recheckFlagged nor recheckPending has to visit.
        setCurrentBlockUserData(flagged || pending ? new SpellMarks(flagged, pending) : nullptr);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The dictionary is asked for when the area is first painted, so a control that is never
        // shown does not cause it to be read.
        if (event->type() == QEvent::Paint)
            Spelling().loadAfterThisPass();
        if (event->type() != QEvent::ContextMenu || !area_)
            return QSyntaxHighlighter::eventFilter(watched, event);
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const int position = area_->cursorForPosition(menuEvent->pos()).position();
        const QTextBlock block = document()->findBlock(position);
        const QString text = block.text();
        const std::optional<WordSpan> word =
            WordAt(text, position - block.position(), Spelling().ignoredPieces());
        // The menu needs a definite answer, so a word still waiting for idle time is looked up on
        // the spot. Anything not misspelt falls through to the control's usual menu.
        if (!word || !Spelling().active() ||
            !Spelling().isMisspeltNow(QStringView(text).mid(word->start, word->length), word->dotFollows))
            return QSyntaxHighlighter::eventFilter(watched, event);
        // The word's start counts within its block, the cursor's within the document: a word at 6
        // in a block that begins at 100 starts at 106.
        const int start = block.position() + static_cast<int>(word->start);
        const int length = static_cast<int>(word->length);
        // The menu runs an event loop of its own, so the area is tested again when a suggestion is
        // chosen.
        QPointer<QPlainTextEdit> area = area_;
        std::unique_ptr<QMenu> menu(area_->createStandardContextMenu(menuEvent->pos()));
        ShowSpellingMenu(menu.get(), menuEvent->globalPos(), text.mid(word->start, word->length),
                         addWordText_, [area, start, length](const QString& suggestion) {
                             if (!area)
                                 return;
                             QTextCursor cursor(area->document());
                             cursor.setPosition(start);
                             cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                             // Removal and insertion are one undo step.
                             cursor.beginEditBlock();
                             cursor.insertText(suggestion);
                             cursor.endEditBlock();
                             // The cursor stands behind the inserted suggestion, and handing it to
                             // the area moves the visible caret there.
                             area->setTextCursor(cursor);
                         });
        return true;
    }

  private:
    QPointer<QPlainTextEdit> area_;
    Text addWordText_;
    QTextCharFormat misspelt_;
};

// --- Text fields: formats laid over the line ---------------------------------------------

// A one-line field has no document to highlight; its line takes text formats
// the way an input method lays out text being composed, with no text given,
// which changes neither the text, the caret nor the selection.
class FieldSpeller : public QObject, public SpellClient {
  public:
    FieldSpeller(QLineEdit* field, Text addWordText)
        : QObject(field), field_(field), addWordText_(std::move(addWordText)) {
        setObjectName(kFieldSpellerName);
        Spelling().addClient(this);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { recheckSoon(); });
        // Text that was in the field before checking was switched on sends no textChanged, so the
        // first check is asked for here.
        recheckSoon();
    }
    ~FieldSpeller() override {
        if (State().spelling)
            State().spelling->removeClient(this);
    }

    void recheckAll() override { recheck(); }
    void recheckFlagged() override {
        if (!flagged_.empty())
            recheck();
    }
    // A single line is short enough to ignore the deadline. If the recheck runs out of budget, its
    // words are queued again and the checker's timer keeps going, so true is still the right
    // answer.
    bool recheckPending(const QDeadlineTimer&) override {
        if (pending_)
            recheck();
        return true;
    }

    const std::vector<std::pair<int, int>>& flagged() const { return flagged_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            Spelling().loadAfterThisPass();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Qt may drop the formats of a line when the focus moves.
            recheckSoon();
            break;
        case QEvent::ContextMenu:
            return showMenu(static_cast<QContextMenuEvent*>(event)) || QObject::eventFilter(watched, event);
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Once the field has finished its own change.
    void recheckSoon() {
        // Several changes before the event loop runs again share one recheck. The flag falls at
        // the start of recheck, so a change after that queues a new one.
        if (queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { recheck(); }, Qt::QueuedConnection);
    }

    void recheck() {
        queued_ = false;
        flagged_.clear();
        pending_ = false;
        SpellChecking& spelling = Spelling();
        const QString text = field_->text();
        // Fields that do not show their text as typed, such as password fields, are not checked,
        // and none of their words reach the queue or the remembered verdicts.
        if (field_->echoMode() != QLineEdit::Normal)
            return;
        if (spelling.active()) {
            for (const WordSpan& word : WordsToCheck(text, spelling.ignoredPieces())) {
                switch (spelling.judge(QStringView(text).mid(word.start, word.length), word.dotFollows)) {
                case Verdict::Misspelt:
                    flagged_.emplace_back(static_cast<int>(word.start), static_cast<int>(word.length));
                    break;
                case Verdict::Unknown:
                    pending_ = true;
                    break;
                case Verdict::Correct:
                    break;
                }
            }
        }
        // Nothing to show and nothing shown: the line stays as it is.
        if (flagged_.empty() && !showing_)
            return;
        // When the last misspelt word has gone, the event below is still sent, with an empty list
        // of formats, and that removes the old underlines.
        showing_ = !flagged_.empty();
        const QTextCharFormat misspelt = MisspeltFormat();
        QList<QInputMethodEvent::Attribute> formats;
        // Formats in an input method event count from the caret, not from the start of the line:
        // with the caret at 10, a word at 4 gets the start -6.
        const int caret = field_->cursorPosition();
        for (const auto& [start, length] : flagged_)
            formats.append({QInputMethodEvent::TextFormat, start - caret, length, misspelt});
        QInputMethodEvent event(QString(), formats);
        QCoreApplication::sendEvent(field_, &event);
    }

    bool showMenu(QContextMenuEvent* event) {
        const QString text = field_->text();
        const std::optional<WordSpan> word =
            WordAt(text, field_->cursorPositionAt(event->pos()), Spelling().ignoredPieces());
        if (!word || !Spelling().active() || field_->echoMode() != QLineEdit::Normal ||
            !Spelling().isMisspeltNow(QStringView(text).mid(word->start, word->length), word->dotFollows))
            return false;
        QPointer<QLineEdit> field = field_;
        const int start = static_cast<int>(word->start);
        const int length = static_cast<int>(word->length);
        std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
        ShowSpellingMenu(menu.get(), event->globalPos(), text.mid(word->start, word->length), addWordText_,
                         [field, start, length](const QString& suggestion) {
                             if (!field)
                                 return;
                             // One edit of the selection: the field's undo
                             // takes it back in one step.
                             field->setSelection(start, length);
                             field->insert(suggestion);
                         });
        return true;
    }

    QLineEdit* field_;
    Text addWordText_;
    // Start and length of the misspelt words, counted from the start of the line; rebuilt from
    // nothing by recheck.
    std::vector<std::pair<int, int>> flagged_;
    bool pending_ = false;
    bool queued_ = false;
    bool showing_ = false; // formats laid over the line
};

} // namespace

// --- The checker ----------------------------------------------------------------------

void SpellCheckingDeleter::operator()(SpellChecking* spelling) const {
    delete spelling;
}

SpellChecking::SpellChecking() {
    // With an interval of 0 the timer fires whenever the event loop has no other events to handle.
    // queue() starts it, and idleSlice() stops it once no word and no control is left over.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, [this] { idleSlice(); });
}

SpellChecking::~SpellChecking() {
    // The loader thread uses this object, and destroying a std::thread that has not been joined
    // ends the program.
    stopLoader();
}

bool SpellChecking::find(const std::vector<std::string>& folders) {
    std::optional<DictionaryFiles> files = FindGermanDictionary(folders);
    // Finding the same files again keeps the loaded dictionary and the remembered verdicts.
    if (files == files_)
        return files_.has_value();
    // The old loader writes to loaded_, so it has to end before the members below are reset. A
    // call to adoptLoaded that it has already posted finds no thread to join and returns, unless a
    // new loader runs by then, which it simply adopts.
    stopLoader();
    files_ = std::move(files);
    dictionary_.reset();
    loaded_.reset();
    loadFinished_ = false;
    // Lets the next paint of a checked control ask for the new dictionary.
    loadRequested_ = false;
    known_.clear();
    waiting_.clear();
    waitingSet_.clear();
    recheckAll();
    return files_.has_value();
}

void SpellChecking::loadAfterThisPass() {
    // Paint events come here again and again; the first one gets through, the rest stop here until
    // find() brings other files.
    if (loadRequested_)
        return;
    loadRequested_ = true;
    // Once the frame being drawn is done: reading the dictionary must not
    // hold up the first picture of the window.
    QMetaObject::invokeMethod(
        this, [this] { startLoading(); }, Qt::QueuedConnection);
}

void SpellChecking::startLoading() {
    // loadFinished_ also covers a dictionary that could not be opened: dictionary_ stays null
    // then, and without the flag the files would be read anew on a later call.
    if (!files_ || dictionary_ || loader_.joinable() || loadFinished_)
        return;
    // The thread works on its own copy of the file names and touches no member but loaded_, under
    // the lock. dictionary_ is set in adoptLoaded, which is posted back to this object's thread,
    // so the lookups need no lock.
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

void SpellChecking::stopLoader() {
    // Reading cannot be broken off, so this blocks until the dictionary is open or has failed to
    // open.
    if (loader_.joinable())
        loader_.join();
}

// Reached by the loader's posted call or directly from waitLoaded, whichever is first; the join
// makes the later one return at once. In the direct case the join is also what waits for the
// reading to end.
void SpellChecking::adoptLoaded() {
    if (!loader_.joinable())
        return; // taken already, or dropped by find()
    loader_.join();
    loadFinished_ = true;
    {
        std::lock_guard lock(loadedMutex_);
        dictionary_ = std::move(loaded_);
    }
    if (!dictionary_)
        return;
    // Own words set before the dictionary arrived are so far known to own_ alone.
    for (const QString& word : own_)
        dictionary_->Add(word.toStdString());
    recheckAll();
}

bool SpellChecking::waitLoaded() {
    startLoading();
    // Adopts the result without an event loop.
    adoptLoaded();
    return dictionary_ != nullptr;
}

void SpellChecking::finishIdleWork() {
    // Runs the slices back to back instead of waiting for the timer, until idleSlice stops it.
    while (idle_.isActive())
        idleSlice();
}

void SpellChecking::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    recheckAll();
}

void SpellChecking::setIgnoredPieces(QStringList pieces) {
    // The pieces affect how a text is cut into words, not whether a word is right, so the
    // remembered verdicts stay valid.
    pieces_ = std::move(pieces);
    recheckAll();
}

void SpellChecking::setAcceptedNames(QSet<QString> words) {
    if (words == names_)
        return;
    // judge() asks for names before it looks at the remembered verdicts, so those need not be
    // cleared.
    names_ = std::move(words);
    recheckAll();
}

void SpellChecking::setOwnWords(const QStringList& words) {
    QSet<QString> own(words.begin(), words.end());
    if (own == own_)
        return;
    // Just the differences go to the dictionary: from {a, b} to {b, c}, a is removed and c added.
    // Without a dictionary nothing is lost, since adoptLoaded hands over the whole set.
    if (dictionary_) {
        for (const QString& word : own_)
            if (!own.contains(word))
                dictionary_->Remove(word.toStdString());
        for (const QString& word : own)
            if (!own_.contains(word))
                dictionary_->Add(word.toStdString());
    }
    own_ = std::move(own);
    // A remembered verdict may rest on a word that has just been added or removed.
    known_.clear();
    recheckAll();
}

void SpellChecking::addOwnWord(const QString& word) {
    if (own_.contains(word))
        return;
    own_.insert(word);
    if (dictionary_)
        dictionary_->Add(word.toStdString());
    // The same word may have been judged with and without a following dot, and each has its own
    // entry, such as "Wurst" and "Wurst.".
    known_.remove(word);
    known_.remove(word + QLatin1Char('.'));
    added_.push_back(word.toStdString());
    for (SpellClient* client : clients_)
        client->recheckFlagged();
}

std::vector<std::string> SpellChecking::takeAddedWords() {
    // Leaves the list empty, so a word added once is handed out once.
    return std::exchange(added_, {});
}

// Asks the cheapest source first: own words and names, then remembered verdicts, then the
// dictionary. Unknown is returned when the word would need a lookup and the pass has no time left;
// the word is then queued, and the caller has to note that its text needs another check.
Verdict SpellChecking::judge(QStringView word, bool dotFollows) {
    if (!active())
        return Verdict::Correct;
    // A run of 100 is still looked up; one of 101 is not.
    if (word.size() > kLongestWord)
        return Verdict::Misspelt;
    const QString plain = word.toString();
    if (own_.contains(plain) || names_.contains(plain))
        return Verdict::Correct;
    // The dot belongs to the key because the same letters may be right with it and wrong without
    // it.
    const QString key = dotFollows ? plain + QLatin1Char('.') : plain;
    if (const auto it = known_.constFind(key); it != known_.cend())
        return it.value() ? Verdict::Correct : Verdict::Misspelt;
    if (!withinBudget()) {
        queue(key);
        return Verdict::Unknown;
    }
    return lookUp(key) ? Verdict::Correct : Verdict::Misspelt;
}

// Takes the same steps as judge() but ignores the time budget, so there is always an answer. Meant
// for a single word; over a whole text it could hold up the event loop.
bool SpellChecking::isMisspeltNow(QStringView word, bool dotFollows) {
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

QStringList SpellChecking::suggestions(const QString& word) {
    QStringList list;
    // Without a dictionary the menu still offers to add the word.
    if (!dictionary_)
        return list;
    for (const std::string& suggestion :
         dictionary_->Suggestions(word.toStdString(), static_cast<std::size_t>(kMostSuggestions)))
        list << QString::fromStdString(suggestion);
    return list;
}

// Uses dictionary_ untested, so a caller has to make sure of it: idleSlice tests the pointer,
// judge and isMisspeltNow ask active() first. For "usw." it tries "usw" and then "usw."; a word
// that merely ends a sentence, such as "Haus.", passes on the first try.
bool SpellChecking::lookUp(const QString& key) {
    const bool dotFollows = key.endsWith(QLatin1Char('.'));
    const QString word = dotFollows ? key.chopped(1) : key;
    // Abbreviations stand in the dictionary with their dot ("usw.").
    const bool correct = dictionary_->IsCorrect(word.toStdString()) ||
                         (dotFollows && dictionary_->IsCorrect(key.toStdString()));
    if (known_.size() >= kMostKnownWords)
        known_.clear();
    // Stored after the clearing above, so the newest verdict is kept even when the memory starts
    // again.
    known_.insert(key, correct);
    return correct;
}

bool SpellChecking::withinBudget() {
    // The first lookup of a pass starts the clock, and all controls share it. At 7 ms another
    // lookup may begin, at 8 ms the word is queued instead; a lookup already begun is not cut
    // short.
    if (!passOpen_) {
        passOpen_ = true;
        passClock_.start();
        // The pass ends when the event loop gets control back.
        QTimer::singleShot(0, this, [this] { passOpen_ = false; });
    }
    return passClock_.elapsed() < kPassBudgetMs;
}

void SpellChecking::queue(const QString& key) {
    // The set holds the same keys as the waiting list, so a word that occurs a thousand times is
    // queued once and found without a search through the list.
    if (waitingSet_.contains(key))
        return;
    waitingSet_.insert(key);
    waiting_.push_back(key);
    if (!idle_.isActive())
        idle_.start();
}

void SpellChecking::idleSlice() {
    const QDeadlineTimer slice(kIdleSliceMs);
    while (!waiting_.empty()) {
        // The timer is still active, so the next slice goes on with the rest of the queue.
        if (slice.hasExpired())
            return;
        const QString key = std::move(waiting_.front());
        waiting_.pop_front();
        waitingSet_.remove(key);
        // The word may have been looked up since it was queued, for instance by a context menu.
        if (dictionary_ && !known_.contains(key))
            lookUp(key);
    }
    // Every word is judged: let the controls show it. A control that gives
    // back a word for later has queued it again.
    for (SpellClient* client : clients_)
        if (!client->recheckPending(slice))
            return;
    // A recheck may have queued words again through judge(); stopping the timer then would leave
    // them unjudged.
    if (waiting_.empty())
        idle_.stop();
}

void SpellChecking::recheckAll() {
    for (SpellClient* client : clients_)
        client->recheckAll();
}

void SpellChecking::addClient(SpellClient* client) {
    // The pointer is not owned: clients register in their constructor and take themselves out in
    // their destructor.
    clients_.push_back(client);
}

void SpellChecking::removeClient(SpellClient* client) {
    std::erase(clients_, client);
}

// --- Spell checking (toolkit.h) -------------------------------------------------------

bool FindSpellDictionary(const std::vector<std::string>& folders) {
    return Spelling().find(folders);
}

void CheckSpelling(int control, const Text& addWordText) {
    const Control* entry = FindControl(control);
    if (!entry)
        return;
    if (auto* area = qobject_cast<QPlainTextEdit*>(entry->widget.data())) {
        // A control that already has a speller keeps it, along with its first addWordText. The new
        // object needs no owner here, since the document or the field is its parent and deletes
        // it.
        if (!FindSpeller<AreaSpeller>(area->document(), kAreaSpellerName))
            new AreaSpeller(area, addWordText);
    } else if (auto* field = qobject_cast<QLineEdit*>(entry->widget.data())) {
        if (!FindSpeller<FieldSpeller>(field, kFieldSpellerName))
            new FieldSpeller(field, addWordText);
    }
}

void SetSpellChecking(bool on) {
    Spelling().setOn(on);
}

void SetOwnWords(const std::vector<std::string>& words) {
    QStringList list;
    // These words come as UTF-8, unlike the names and pieces below, which are Text in code page
    // 1252.
    for (const std::string& word : words)
        list << QString::fromStdString(word);
    Spelling().setOwnWords(list);
}

void SetSpellAcceptedNames(const std::vector<Text>& names) {
    // A name counts by its words, so "Hans_Wurst" lets "Hans" and "Wurst" pass.
    QSet<QString> words;
    for (const Text& name : names) {
        const QString text = FromCp1252(name);
        // The same function cuts the texts being checked, so the words stored here match what
        // judge() is asked about.
        for (const WordSpan& word : WordsToCheck(text, {}))
            words.insert(text.mid(word.start, word.length));
    }
    Spelling().setAcceptedNames(std::move(words));
}

void SetSpellIgnoredPieces(const std::vector<Text>& pieces) {
    QStringList list;
    for (const Text& piece : pieces) {
        const QString trimmed = FromCp1252(piece).trimmed();
        if (!trimmed.isEmpty())
            list << trimmed;
    }
    Spelling().setIgnoredPieces(std::move(list));
}

std::vector<std::string> TakeAddedWords() {
    // Asked before any checker exists, this returns an empty list without creating one.
    return State().spelling ? State().spelling->takeAddedWords() : std::vector<std::string>{};
}

// --- Access for tests ----------------------------------------------------------------

bool WaitForSpellDictionary() {
    return Spelling().waitLoaded();
}

void FinishIdleSpellChecking() {
    Spelling().finishIdleWork();
}

// Positions count from the start of the whole text: in an area, a mark at 4 in a block that begins
// at 50 is given as 54. A control that is unknown or not checked gives an empty list.
std::vector<std::pair<int, int>> MisspeltRanges(int control) {
    std::vector<std::pair<int, int>> ranges;
    const Control* entry = FindControl(control);
    if (!entry)
        return ranges;
    if (auto* field = qobject_cast<QLineEdit*>(entry->widget.data())) {
        if (const auto* speller = FindSpeller<FieldSpeller>(field, kFieldSpellerName))
            ranges = speller->flagged();
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(entry->widget.data())) {
        // What the highlighter laid over the document's layout.
        for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    ranges.emplace_back(block.position() + range.start, range.length);
    }
    return ranges;
}

} // namespace morvane
