/*
 * Finds misspelt words in a widget's text, underlines them and offers replacements in its context
 * menu. Both speller classes split the text with WordsToCheck and ask the checker's judge about
 * each word. They remember whether a word was flagged or still waits, so a later recheck can skip
 * text it does not concern. Qt drives the multi-line speller block by block through
 * highlightBlock, while the one-line speller queues its own recheck after changes. Paint events
 * ask the checker to load its dictionary, and until active() holds, nothing is marked and the
 * usual menus appear. Each client leaves the checker in its destructor, because the checker holds
 * plain pointers to its clients.
 */
#include "widgets/spell_client.h"

#include "spelling/spell_words.h"
#include "widgets/spell_checker.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <memory>

namespace morvane {
namespace {

using Verdict = SpellChecker::Verdict;

// The underline style is also the mark by which EditSpeller::misspeltRanges recognises its own
// ranges, so a change of style has to be made in both places.
QTextCharFormat MisspeltFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

// Puts the suggestions and the entry that adds the word in front of the
// widget's own menu and shows it. `replace` puts a suggestion in the word's
// place.
void ShowSpellingMenu(SpellChecker& checker, QMenu* menu, const QPoint& globalPosition, const QString& word,
                      const std::function<void(const QString&)>& replace) {
    // Everything below goes in front of this one action, which keeps the order of insertion:
    // suggestions, the add entry, the separator. For an empty menu the value is null, and
    // insertAction then appends.
    QAction* before = menu->actions().value(0);
    for (const QString& suggestion : checker.suggestions(word)) {
        auto* action = new QAction(suggestion, menu);
        QObject::connect(action, &QAction::triggered, menu, [replace, suggestion] { replace(suggestion); });
        menu->insertAction(before, action);
    }
    auto* add = new QAction(checker.addWordText(), menu);
    // The menu runs an event loop of its own, in which the checker could be destroyed, so the
    // handler holds a guarded pointer and not the reference.
    QPointer<SpellChecker> guarded = &checker;
    QObject::connect(add, &QAction::triggered, menu, [guarded, word] {
        if (guarded)
            guarded->addOwnWord(word);
    });
    menu->insertAction(before, add);
    menu->insertSeparator(before);
    // Blocks until the menu closes. The handlers of a chosen entry run inside this call, while the
    // caller still owns the menu.
    menu->exec(globalPosition);
}

// --- Multi-line edits: a highlighter over the document ------------------------------

// What a block's words came to, kept with the block.
class SpellMarks : public QTextBlockUserData {
  public:
    // Both flags can be set at once, when a block holds one misspelt word and another that still
    // waits.
    SpellMarks(bool flagged, bool pending) : flagged(flagged), pending(pending) {}
    bool flagged; // a word is underlined
    bool pending; // a word waits for idle time
};

// Null means the block has no underlined and no waiting word, or was not highlighted yet. The cast
// is unchecked: it relies on the user data of this document's blocks being SpellMarks and nothing
// else.
const SpellMarks* MarksOf(const QTextBlock& block) {
    return static_cast<const SpellMarks*>(block.userData());
}

class EditSpeller : public QSyntaxHighlighter, public SpellClient {
  public:
    EditSpeller(SpellChecker& checker, QPlainTextEdit* edit)
        : QSyntaxHighlighter(edit->document()), checker_(&checker), edit_(edit), misspelt_(MisspeltFormat()) {
        // In a scroll area the viewport receives the painting and the mouse's menu request, so a
        // mouse position arrives in the viewport coordinates that cursorForPosition expects.
        edit->viewport()->installEventFilter(this);
        // The menu key and Shift+F10 ask the edit itself for its menu.
        edit->installEventFilter(this);
    }
    ~EditSpeller() override {
        if (checker_)
            checker_->removeClient(this);
    }

    const QObject* widget() const override { return edit_; }

    void recheckAll() override { rehighlight(); }

    void recheckFlagged() override {
        // A word that became correct can only remove underlines, so blocks without one are
        // skipped. Highlighting a block replaces its user data, so marks must not be used after
        // that call.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            if (const SpellMarks* marks = MarksOf(block); marks && marks->flagged)
                rehighlightBlock(block);
    }

    // Blocks judged in an earlier slice have lost their pending mark, so a call after an expired
    // deadline passes over them and carries on with the rest. True means that each pending block
    // was visited; one may be pending again if judge still answered Unknown.
    bool recheckPending(const QDeadlineTimer& deadline) override {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const SpellMarks* marks = MarksOf(block);
            if (!marks || !marks->pending)
                continue;
            // Tested only once a pending block turns up, so an expired deadline still gives true
            // when no work is left.
            if (deadline.hasExpired())
                return false;
            rehighlightBlock(block);
        }
        return true;
    }

    // What the highlighter laid over the document's layout, as drawn.
    std::vector<std::pair<int, int>> misspeltRanges() const override {
        // Layout ranges count from the start of their block, the result from the start of the
        // document: a range at 4 in a block that begins at 20 is reported at 24.
        std::vector<std::pair<int, int>> ranges;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    ranges.emplace_back(block.position() + range.start, range.length);
        return ranges;
    }

  protected:
    // Qt clears the block's formats before this runs, so a word that is no longer misspelt loses
    // its underline without further work. With checking inactive the loop is skipped, which clears
    // underlines and marks alike.
    void highlightBlock(const QString& text) override {
        bool flagged = false;
        bool pending = false;
        if (checker_ && checker_->active()) {
            for (const WordSpan& word : WordsToCheck(text, checker_->ignoredPieces())) {
                switch (checker_->judge(QStringView(text).mid(word.start, word.length), word.dotFollows)) {
                case Verdict::Misspelt:
                    setFormat(static_cast<int>(word.start), static_cast<int>(word.length), misspelt_);
                    flagged = true;
                    break;
                // Not underlined for now; the mark lets recheckPending find the block again.
                case Verdict::Unknown:
                    pending = true;
                    break;
                case Verdict::Correct:
                    break;
                }
            }
        }
        // The block takes ownership of the marks and deletes those it had before; null just
        // removes them.
        setCurrentBlockUserData(flagged || pending ? new SpellMarks(flagged, pending) : nullptr);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Must come before the test of active() below, which stays false until a dictionary has
        // been loaded. The paint event itself goes on to the widget.
        if (event->type() == QEvent::Paint && checker_ && watched != edit_)
            checker_->loadAfterThisPass();
        if (event->type() != QEvent::ContextMenu || !edit_ || !checker_ || !checker_->active())
            return QSyntaxHighlighter::eventFilter(watched, event);
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // From the keyboard, the word at the caret; from the mouse, the one
        // clicked.
        const bool byKeyboard = menuEvent->reason() == QContextMenuEvent::Keyboard;
        const int position = byKeyboard ? edit_->textCursor().position()
                                        : edit_->cursorForPosition(menuEvent->pos()).position();
        // WordAt works within one block, so the document position is made relative: position 27 in
        // a block that starts at 20 becomes 7.
        const QTextBlock block = document()->findBlock(position);
        const QString text = block.text();
        const std::optional<WordSpan> word =
            WordAt(text, position - block.position(), checker_->ignoredPieces());
        // The lookup ignores the time budget, so a word still waiting for its underline gets
        // suggestions too. Otherwise the event passes on and the edit shows its usual menu.
        if (!word ||
            !checker_->isMisspeltNow(QStringView(text).mid(word->start, word->length), word->dotFollows))
            return QSyntaxHighlighter::eventFilter(watched, event);
        // Back to document positions, since the replacement works with a cursor on the whole
        // document.
        const int start = block.position() + static_cast<int>(word->start);
        const int length = static_cast<int>(word->length);
        QPointer<QPlainTextEdit> edit = edit_;
        std::unique_ptr<QMenu> menu(byKeyboard ? edit_->createStandardContextMenu()
                                               : edit_->createStandardContextMenu(menuEvent->pos()));
        ShowSpellingMenu(*checker_, menu.get(), menuEvent->globalPos(), text.mid(word->start, word->length),
                         [edit, start, length](const QString& suggestion) {
                             if (!edit)
                                 return;
                             QTextCursor cursor(edit->document());
                             cursor.setPosition(start);
                             cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                             // Removal and insertion are one undo step.
                             cursor.beginEditBlock();
                             cursor.insertText(suggestion);
                             cursor.endEditBlock();
                             // The cursor now stands behind the inserted word, and the visible
                             // caret moves there.
                             edit->setTextCursor(cursor);
                         });
        // Consumes the event, or the edit would open its usual menu after this one.
        return true;
    }

  private:
    QPointer<SpellChecker> checker_;
    QPointer<QPlainTextEdit> edit_;
    QTextCharFormat misspelt_;
};

// --- One-line fields: formats laid over the line ------------------------------------

// A one-line field has no document to highlight; its line takes text formats
// the way an input method lays out text being composed, with no text given,
// which changes neither the text, the caret nor the selection.
class FieldSpeller : public QObject, public SpellClient {
  public:
    FieldSpeller(SpellChecker& checker, QLineEdit* field)
        : QObject(field), checker_(&checker), field_(field) {
        field->installEventFilter(this);
        // textChanged also reports text set by the program, which textEdited would not.
        connect(field, &QLineEdit::textChanged, this, [this] { recheckSoon(); });
        recheckSoon();
    }
    // The field deletes this child from a base class destructor, when its QLineEdit part is
    // already gone, so field_ must not be used here.
    ~FieldSpeller() override {
        if (checker_)
            checker_->removeClient(this);
    }

    const QObject* widget() const override { return field_; }
    void recheckAll() override { recheck(); }
    void recheckFlagged() override {
        if (!flagged_.empty())
            recheck();
    }
    // A single line is rechecked whole, so the deadline is ignored and the answer is always true,
    // even if words still wait afterwards.
    bool recheckPending(const QDeadlineTimer&) override {
        if (pending_)
            recheck();
        return true;
    }
    std::vector<std::pair<int, int>> misspeltRanges() const override { return flagged_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            if (checker_)
                checker_->loadAfterThisPass();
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
        // Several changes before the queued call runs lead to a single recheck, which resets the
        // flag.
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
        const QString text = field_->text();
        // Only text shown in the clear is checked. In any other echo mode flagged_ stays empty, so
        // underlines laid earlier are removed below.
        if (checker_ && checker_->active() && field_->echoMode() == QLineEdit::Normal) {
            for (const WordSpan& word : WordsToCheck(text, checker_->ignoredPieces())) {
                switch (checker_->judge(QStringView(text).mid(word.start, word.length), word.dotFollows)) {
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
        // When the last misspelt word goes, showing_ is still true from before, so one event
        // without formats is sent to clear the line. Later rechecks then return early.
        showing_ = !flagged_.empty();
        const QTextCharFormat misspelt = MisspeltFormat();
        QList<QInputMethodEvent::Attribute> formats;
        const int caret = field_->cursorPosition();
        // Qt counts these positions from the caret, so they may be negative: a word at 3 with the
        // caret at 10 starts at -7.
        for (const auto& [start, length] : flagged_)
            formats.append({QInputMethodEvent::TextFormat, start - caret, length, misspelt});
        // The line replaces its earlier formats with this list, so all flagged words have to go
        // into one event.
        QInputMethodEvent event(QString(), formats);
        QCoreApplication::sendEvent(field_, &event);
    }

    // False leaves the event to the field, which then shows its usual menu.
    bool showMenu(QContextMenuEvent* event) {
        if (!checker_ || !checker_->active() || field_->echoMode() != QLineEdit::Normal)
            return false;
        const QString text = field_->text();
        const int position = event->reason() == QContextMenuEvent::Keyboard
                                 ? field_->cursorPosition()
                                 : field_->cursorPositionAt(event->pos());
        const std::optional<WordSpan> word = WordAt(text, position, checker_->ignoredPieces());
        if (!word ||
            !checker_->isMisspeltNow(QStringView(text).mid(word->start, word->length), word->dotFollows))
            return false;
        QPointer<QLineEdit> field = field_;
        const int start = static_cast<int>(word->start);
        const int length = static_cast<int>(word->length);
        std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
        ShowSpellingMenu(*checker_, menu.get(), event->globalPos(), text.mid(word->start, word->length),
                         [field, start, length](const QString& suggestion) {
                             if (!field)
                                 return;
                             // One edit of the selection: the field's undo
                             // takes it back in one step.
                             field->setSelection(start, length);
                             // Replaces the selection, subject to the field's validator and
                             // maximum length. The resulting textChanged queues the recheck that
                             // updates the underlines.
                             field->insert(suggestion);
                         });
        return true;
    }

    QPointer<SpellChecker> checker_;
    // A plain pointer is enough because the field is this object's parent and outlives it.
    QLineEdit* field_;
    // In text order as (start, length); rebuilt by each recheck and handed out unchanged by
    // misspeltRanges.
    std::vector<std::pair<int, int>> flagged_;
    bool pending_ = false;
    bool queued_ = false;
    bool showing_ = false; // formats laid over the line
};

} // namespace

SpellClient* AttachSpellClient(SpellChecker& checker, QLineEdit* field) {
    return new FieldSpeller(checker, field);
}

SpellClient* AttachSpellClient(SpellChecker& checker, QPlainTextEdit* edit) {
    return new EditSpeller(checker, edit);
}

} // namespace morvane
