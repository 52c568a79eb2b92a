// Spell checking on a real one-line field and a real message edit, over a
// dictionary of a few German words (tests/spelling/dictionaries).
#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/message_edit.h"
#include "widgets/spell_checker.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace morvane {
namespace {

using test::Unicode;
using Ranges = std::vector<std::pair<int, int>>;

const std::string kDictionaries = TEST_DICTIONARIES;
const QString kAddWord = QStringLiteral("Zum Wörterbuch hinzufügen");

// What the context menu that `open` asks for offers: its entries' texts
// (separators as "|"), taking `choose` when it is there, and where it showed.
struct OpenedMenu {
    QStringList entries;
    QPoint at; // global
};
OpenedMenu MenuOpenedBy(const std::function<void()>& open, const QString& choose = {}) {
    OpenedMenu opened;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        looked = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened.at = menu->pos();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            opened.entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
            if (!choose.isEmpty() && action->text() == choose)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
        menu->close();
    });
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
    return opened;
}

// What a right click at `where` in `target` offers, taking `choose`.
QStringList RightClick(QWidget* target, QPoint where, const QString& choose = {}) {
    return MenuOpenedBy(
               [&] {
                   QContextMenuEvent event(QContextMenuEvent::Mouse, where, target->mapToGlobal(where));
                   QApplication::sendEvent(target, &event);
               },
               choose)
        .entries;
}

class SpellCheckerTest : public test::GuiTest {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        field = new LineField(window_.get());
        edit = new MessageEdit(window_.get());
        layout->addWidget(field);
        layout->addWidget(edit);
        window_->resize(400, 300);
        checker = std::make_unique<SpellChecker>(kAddWord);
        UseDictionary("utf8");
        checker->check(field);
        checker->check(edit);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        checker.reset();
        window_.reset();
        test::GuiTest::TearDown();
    }

    void UseDictionary(const char* folder) {
        ASSERT_TRUE(checker->findDictionary({kDictionaries + "/" + folder}));
        ASSERT_TRUE(checker->waitForDictionary());
    }

    // Lets the widgets finish their changes and the checker its idle work.
    void Settle() {
        QTest::qWait(10);
        checker->finishIdleWork();
        QTest::qWait(10);
    }

    Ranges InEdit() const { return checker->misspeltRanges(edit); }
    Ranges InField() const { return checker->misspeltRanges(field); }

    // Right click on the character `at` of the message edit.
    QStringList RightClickEdit(int at, const QString& choose = {}) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(at);
        return RightClick(edit->viewport(), edit->cursorRect(cursor).center() + QPoint(2, 0), choose);
    }
    QStringList RightClickField(int at, const QString& choose = {}) {
        const int caret = field->cursorPosition();
        field->setCursorPosition(at);
        const QPoint where = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(3, 0);
        field->setCursorPosition(caret);
        return RightClick(field, where, choose);
    }

    int RedPixelsOfField() const {
        const QImage image = field->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y).red() > image.pixelColor(x, y).green() + 80;
        return red;
    }

    LineField* field = nullptr;
    MessageEdit* edit = nullptr;
    std::unique_ptr<SpellChecker> checker;

  private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(SpellCheckerTest, MisspeltWordsGetTheRedWavyUnderlineInEditAndField) {
    test::TypeInto(edit, Unicode("Angriff morgen frü\nim Dorf Angrif"));
    test::TypeInto(field, QStringLiteral("Treffen Dorff"));
    Settle();
    // "im" is not in the small dictionary either.
    EXPECT_EQ(InEdit(), (Ranges{{15, 3}, {19, 2}, {27, 6}}));
    EXPECT_EQ(InField(), (Ranges{{8, 5}}));

    // The highlighter's format is the spelling underline, in red.
    const QTextBlock first = edit->document()->firstBlock();
    ASSERT_EQ(first.layout()->formats().size(), 1);
    const QTextCharFormat format = first.layout()->formats().front().format;
    EXPECT_EQ(format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(format.underlineColor(), QColor(Qt::red));

    // The field shows it: red below the word, none once it is right.
    EXPECT_GT(RedPixelsOfField(), 5);
    QTest::keyClick(field, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(InField(), Ranges{});
    EXPECT_EQ(RedPixelsOfField(), 0);
    EXPECT_EQ(field->text(), QStringLiteral("Treffen Dorf"));
}

// The underline is laid over the field's line, not into its text: caret,
// selection, undo and the text stay as the user left them.
TEST_F(SpellCheckerTest, UnderliningAFieldChangesNeitherItsTextNorItsCaretOrSelection) {
    field->setText(QStringLiteral("Dorff Haus"));
    field->setSelection(6, 4);
    Settle();
    ASSERT_EQ(InField(), (Ranges{{0, 5}}));
    EXPECT_EQ(field->text(), QStringLiteral("Dorff Haus"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("Haus"));
    EXPECT_EQ(field->cursorPosition(), 10);
    EXPECT_FALSE(field->isUndoAvailable());
}

// The field keeps the selection it had when the focus left, underlines or
// not, so that an insertion from elsewhere still replaces it.
TEST_F(SpellCheckerTest, AFieldKeepsItsSelectionWhenTheFocusLeaves) {
    QApplication::setActiveWindow(field->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
    field->setFocus();
    test::TypeInto(field, QStringLiteral("Dorff Hauss"));
    field->setSelection(6, 5);
    Settle();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }, 5000));
    Settle();
    EXPECT_EQ(InField(), (Ranges{{0, 5}, {6, 5}}));
    EXPECT_EQ(field->selectedText(), QStringLiteral("Hauss"));
    field->insertAtCaret(QStringLiteral("Haus"));
    EXPECT_EQ(field->text(), QStringLiteral("Dorff Haus"));
    Settle();
    EXPECT_EQ(InField(), (Ranges{{0, 5}}));
}

TEST_F(SpellCheckerTest, NeverFlagsNamesPiecesOwnWordsDigitsOrAddresses) {
    checker->setAcceptedNames({QStringLiteral("Hans_Wurst"), Unicode("Krrümel")});
    checker->setOwnWords({Unicode("Burghügel")});
    const QString cases[] = {
        QStringLiteral("Hans Wurst"), // words of a name
        Unicode("Krrümel"),           // a name with an umlaut
        Unicode("Burghügel"),         // an own word
        QStringLiteral("3x B52 2te"), // words with digits
        QStringLiteral("https://morvane.example/Fehlr www.Fehlr.de a@Fehlr.de"),
        QStringLiteral("x y z"), // single letters
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        edit->clear();
        test::TypeInto(edit, text + QStringLiteral(" Angrif"));
        Settle();
        const int control = static_cast<int>(text.size()) + 1;
        EXPECT_EQ(InEdit(), (Ranges{{control, 6}}));
    }
    // What the program inserts, also round a word; blanks at a piece's ends
    // do not count, so " XD " is found where it touches another piece.
    checker->setIgnoredPieces({QStringLiteral(" XD "), QStringLiteral(" >:-O "), QStringLiteral("[quote]"),
                               QStringLiteral("[/quote]")});
    edit->setPlainText(QStringLiteral(" XD  >:-O [quote]Angrif[/quote]"));
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{17, 6}}));
    // Names given anew replace the old ones.
    checker->setAcceptedNames({QStringLiteral("Bert")});
    edit->setPlainText(QStringLiteral("Hans Angrif"));
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{0, 4}, {5, 6}}));
}

TEST_F(SpellCheckerTest, ContextMenuOffersSuggestionsFirstAndASuggestionIsOneUndoStep) {
    test::TypeInto(edit, Unicode("Viele Grüse vom Stamm"));
    Settle();
    const QStringList entries = RightClickEdit(8, Unicode("Grüße"));
    ASSERT_GE(entries.size(), 4) << entries.join(',').toStdString();
    EXPECT_EQ(entries[0], Unicode("Grüße"));
    const qsizetype add = entries.indexOf(kAddWord);
    ASSERT_GT(add, 0);
    EXPECT_LE(add, 5); // at most five suggestions before it
    EXPECT_EQ(entries.value(add + 1), "|");
    EXPECT_GT(entries.size(), add + 3); // the usual edit entries follow
    Settle();
    EXPECT_EQ(edit->toPlainText(), Unicode("Viele Grüße vom Stamm"));
    EXPECT_EQ(InEdit(), (Ranges{{0, 5}, {12, 3}}));

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), Unicode("Viele Grüse vom Stamm"));
    // A right click on a word spelt right brings the usual menu alone.
    const QStringList usual = RightClickEdit(19);
    EXPECT_FALSE(usual.isEmpty());
    EXPECT_FALSE(usual.contains(kAddWord));
}

// Shift+F10, and the menu key (for which the window system asks the widget
// with the focus for its menu from the keyboard), offer the suggestions for
// the word at the caret, at the caret.
TEST_F(SpellCheckerTest, ShiftF10AndTheMenuKeyOfferSuggestionsForTheWordAtTheCaret) {
    const auto keyboardRequest = [](QWidget* widget) {
        const QPoint caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, widget->mapToGlobal(caret));
        QApplication::sendEvent(widget, &request);
    };
    for (QWidget* widget : {static_cast<QWidget*>(edit), static_cast<QWidget*>(field)}) {
        SCOPED_TRACE(widget->metaObject()->className());
        widget->setFocus();
        test::TypeInto(widget, Unicode("Stamm Grüse"));
        Settle();
        QTest::keyClick(widget, Qt::Key_Left);
        QTest::keyClick(widget, Qt::Key_Left);
        const QPoint caret =
            widget->mapToGlobal(widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        const OpenedMenu byShiftF10 =
            MenuOpenedBy([widget] { QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier); });
        EXPECT_EQ(byShiftF10.entries.value(0), Unicode("Grüße"));
        EXPECT_TRUE(byShiftF10.entries.contains(kAddWord));
        EXPECT_LE((byShiftF10.at - caret).manhattanLength(), 40);
        const OpenedMenu byMenuKey = MenuOpenedBy([&] { keyboardRequest(widget); }, Unicode("Grüße"));
        EXPECT_EQ(byMenuKey.entries.value(0), Unicode("Grüße"));
        const QString text = widget == edit ? edit->toPlainText() : field->text();
        EXPECT_EQ(text, Unicode("Stamm Grüße"));
        // On a word spelt right, the usual menu alone.
        QTest::keyClick(widget, Qt::Key_Home);
        const OpenedMenu usual =
            MenuOpenedBy([widget] { QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier); });
        EXPECT_FALSE(usual.entries.isEmpty());
        EXPECT_FALSE(usual.entries.contains(kAddWord));
    }
}

TEST_F(SpellCheckerTest, FieldMenuReplacesTheWordAsOneUndoStep) {
    test::TypeInto(field, Unicode("Treffen Grüse"));
    Settle();
    const QStringList entries = RightClickField(10, Unicode("Grüße"));
    EXPECT_EQ(entries.value(0), Unicode("Grüße"));
    EXPECT_TRUE(entries.contains(kAddWord));
    EXPECT_EQ(field->text(), Unicode("Treffen Grüße"));
    Settle();
    EXPECT_EQ(InField(), Ranges{});
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), Unicode("Treffen Grüse"));
}

TEST_F(SpellCheckerTest, AddedWordIsReportedOnceAndFlaggedNowhere) {
    const QSignalSpy added(checker.get(), &SpellChecker::wordAdded);
    test::TypeInto(edit, Unicode("Angrif auf Burghügel"));
    test::TypeInto(field, Unicode("Burghügel"));
    Settle();
    ASSERT_EQ(InEdit(), (Ranges{{0, 6}, {7, 3}, {11, 9}}));
    ASSERT_EQ(InField(), (Ranges{{0, 9}}));
    RightClickEdit(13, kAddWord);
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{0, 6}, {7, 3}}));
    EXPECT_EQ(InField(), Ranges{});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), Unicode("Burghügel"));
    // An own word brings the usual menu alone: nothing to add twice.
    EXPECT_FALSE(RightClickEdit(13).contains(kAddWord));
    EXPECT_EQ(added.count(), 1);
}

TEST_F(SpellCheckerTest, TurningCheckingOffTakesTheUnderlinesAndTheMenuEntriesAway) {
    test::TypeInto(edit, QStringLiteral("Angrif"));
    test::TypeInto(field, QStringLiteral("Dorff"));
    Settle();
    ASSERT_EQ(InEdit().size(), 1u);
    ASSERT_EQ(InField().size(), 1u);
    checker->setOn(false);
    EXPECT_FALSE(checker->isOn());
    Settle();
    EXPECT_EQ(InEdit(), Ranges{});
    EXPECT_EQ(InField(), Ranges{});
    EXPECT_EQ(RedPixelsOfField(), 0);
    EXPECT_FALSE(RightClickEdit(2).contains(kAddWord));
    checker->setOn(true);
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{0, 6}}));
    EXPECT_EQ(InField(), (Ranges{{0, 5}}));
}

// The same words whatever encoding the dictionary's files use.
TEST_F(SpellCheckerTest, UmlautsAreCheckedRightInALatin1Dictionary) {
    UseDictionary("latin1");
    test::TypeInto(edit, Unicode("Grüße Grüse schön Häuser Hauser"));
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{6, 5}, {25, 6}}));
    EXPECT_EQ(RightClickEdit(8).value(0), Unicode("Grüße"));
}

// A text far longer than one pass may look up is checked to its end while
// the program waits for input, word by word as in a short one.
TEST_F(SpellCheckerTest, ALongTextIsCheckedWhollyInIdleTime) {
    QString text;
    Ranges expected;
    for (int i = 0; i < 20'000; ++i) {
        QString word = QStringLiteral("Dorf");
        for (int rest = i; rest > 0; rest /= 26)
            word += QChar(u'a' + rest % 26);
        word += QLatin1Char('x');
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        expected.emplace_back(static_cast<int>(text.size()), static_cast<int>(word.size()));
        text += word;
        text += QStringLiteral(" Haus");
    }
    edit->setPlainText(text);
    Settle();
    EXPECT_EQ(InEdit(), expected);
}

// The dictionary is read on a thread of its own once a checked widget has
// been drawn; until then nothing is flagged, and then it is.
TEST(SpellCheckerLoading, LoadsTheDictionaryInTheBackgroundAfterTheFirstPaint) {
    SpellChecker checker(kAddWord);
    ASSERT_TRUE(checker.findDictionary({kDictionaries + "/utf8"}));
    MessageEdit edit;
    edit.setPlainText(QStringLiteral("Haus Angrif"));
    checker.check(&edit);
    QTest::qWait(50);
    EXPECT_EQ(checker.misspeltRanges(&edit), Ranges{});
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    EXPECT_TRUE(QTest::qWaitFor([&] { return checker.misspeltRanges(&edit) == Ranges{{5, 6}}; }, 20'000));
}

TEST(SpellCheckerLoading, WithoutADictionaryNothingIsFlaggedAndMenusStayAsTheyAre) {
    QTemporaryDir empty;
    SpellChecker checker(kAddWord);
    EXPECT_FALSE(checker.findDictionary({empty.path().toStdString()}));
    EXPECT_FALSE(checker.hasDictionary());
    EXPECT_FALSE(checker.waitForDictionary());
    MessageEdit edit;
    LineField field;
    checker.check(&edit);
    checker.check(&field);
    edit.show();
    field.show();
    test::TypeInto(&edit, QStringLiteral("Angrif xyzzy"));
    test::TypeInto(&field, QStringLiteral("Dorff"));
    QTest::qWait(20);
    checker.finishIdleWork();
    EXPECT_EQ(checker.misspeltRanges(&edit), Ranges{});
    EXPECT_EQ(checker.misspeltRanges(&field), Ranges{});
    QTextCursor cursor(edit.document());
    cursor.setPosition(2);
    const QStringList entries = RightClick(edit.viewport(), edit.cursorRect(cursor).center());
    EXPECT_FALSE(entries.isEmpty());
    EXPECT_FALSE(entries.contains(kAddWord));
}

// Either may go first: a checker gone takes its underlines with it, a widget
// gone leaves the checker working for the others.
TEST_F(SpellCheckerTest, CheckerAndWidgetsMayGoInEitherOrder) {
    test::TypeInto(edit, QStringLiteral("Angrif"));
    test::TypeInto(field, QStringLiteral("Dorff"));
    Settle();
    ASSERT_EQ(InField().size(), 1u);
    delete field;
    field = nullptr;
    edit->setPlainText(QStringLiteral("Haus Dorff"));
    Settle();
    EXPECT_EQ(InEdit(), (Ranges{{5, 5}}));
    checker.reset();
    QTest::qWait(10);
    EXPECT_TRUE(edit->document()->firstBlock().layout()->formats().isEmpty());
    test::TypeInto(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("xHaus Dorff"));
}

} // namespace
} // namespace morvane
