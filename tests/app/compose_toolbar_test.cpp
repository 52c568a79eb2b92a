/*
 * Presses the buttons of the compose toolbar in the real main window and compares the message
 * text, the caret and the buttons' pressed look with what is expected. The fixture finds buttons
 * by name and sets up text, caret and selection; the tests then press by mouse, by shortcut, by
 * Tab and Space or through the accessibility interface. The state shared by these ways is the
 * message itself: the tags in its text and the place of its caret decide what the next press
 * inserts. A test therefore puts text and caret in place first, then presses, then reads.
 */
#include "app_test.h"

#include "app/compose_toolbar.h"
#include "widgets/press_button.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace morvane {
namespace {

using test::AppTest;

class ComposeToolbarTest : public AppTest {
  protected:
    // The object name is the action's name with "Button" behind it: "boldAction" finds
    // "boldActionButton". Renaming an action or its button breaks this lookup.
    QToolButton* Button(const char* action) {
        return test::Find<QToolButton>(window, QString::fromLatin1(action) + QStringLiteral("Button"));
    }

    // Clicks the buttons in order, as the user would.
    void Press(std::initializer_list<const char*> actions) {
        for (const char* action : actions)
            test::Click(Button(action));
    }

    // setPlainText leaves the caret at the start and drops the undo history, so the caret is moved
    // to the end for the next press to insert behind the text. A test that counts undo steps types
    // its text instead.
    void SetMessage(const QString& text) {
        Message()->setPlainText(text);
        QTextCursor end = Message()->textCursor();
        end.movePosition(QTextCursor::End);
        Message()->setTextCursor(end);
        Settle();
    }

    // The anchor goes to `from` and the caret to `to`; equal values place the caret with nothing
    // selected. Positions count characters, a line break as one. Settle is not called here, so a
    // test that reads the buttons straight after a mere caret move calls it itself.
    void Select(int from, int to) {
        QTextCursor cursor = Message()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Message()->setTextCursor(cursor);
    }

    QString Shown() const { return Message()->toPlainText(); }
};

TEST_F(ComposeToolbarTest, EachEmoticonInsertsItsTextWithOneSpaceAround) {
    const std::pair<const char*, const char*> cases[] = {
        {"smileAction", " :-) "},   {"sadAction", " :-( "},    {"angryAction", " >:-O "},
        {"neutralAction", " :-| "}, {"amazedAction", " :-O "}, {"laughAction", " XD "},
        {"winkAction", " ;-) "},    {"doubtAction", " :-? "},
    };
    for (const auto& [action, text] : cases) {
        // Each case starts from an empty message; otherwise the texts of the earlier emoticons
        // would stand before this one.
        SetMessage({});
        Press({action});
        EXPECT_EQ(Shown(), text) << action;
    }
}

// A tag button closes its tag where the tag is open at the caret and opens
// one otherwise, and shows as pressed exactly while it is open there.
TEST_F(ComposeToolbarTest, TagButtonsCloseWhatIsOpenAtTheCaretAndShowIt) {
    // The three presses give [b], [/b] and [b]: a closed pair no longer counts as open, so the
    // third press opens a new tag.
    Press({"boldAction"});
    EXPECT_TRUE(Button("boldAction")->isChecked());
    Press({"boldAction"});
    EXPECT_FALSE(Button("boldAction")->isChecked());
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "[b][/b][b]");
    SetMessage({});
    // The second italic press closes [i] although [b] was opened after it and is still open: each
    // tag is followed on its own, with no nesting enforced. At the end bold, underline and quote
    // are open, italic is not.
    Press({"italicAction", "boldAction", "italicAction", "underlineAction", "quoteAction"});
    EXPECT_EQ(Shown(), "[i][b][/i][u][quote]");
    const std::pair<const char*, bool> open[] = {
        {"boldAction", true}, {"italicAction", false}, {"underlineAction", true}, {"quoteAction", true}};
    for (const auto& [action, pressed] : open)
        EXPECT_EQ(Button(action)->isChecked(), pressed) << action;
    EXPECT_FALSE(Button("smileAction")->isCheckable());

    // Before the tags, none is open: a press there opens another.
    Select(0, 0);
    Settle();
    for (const auto& [action, pressed] : open)
        EXPECT_FALSE(Button(action)->isChecked()) << action;
    // The text still holds an open [b] further on, but what stands behind the caret does not
    // count, so this press inserts [b] at position 0 and not [/b].
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "[b][i][b][/i][u][quote]");
}

// However the text changes (typed, deleted, undone, reset), the buttons
// show what is open at the caret, and the next press goes by it.
TEST_F(ComposeToolbarTest, ThePressedLookFollowsTheText) {
    Press({"boldAction", "quoteAction"});
    {
        // The watcher has to exist before the click, since the question box comes up while the
        // click is being handled; the block ends its life before the test goes on.
        test::MessageBoxWatcher boxes(QStringLiteral("Verwerfen"));
        test::Click(ResetButton());
    }
    Settle();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Button("boldAction")->isChecked());
    // Bold was open before the reset. A button that remembered its presses would now insert [/b];
    // going by the empty text it inserts [b].
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "[b]");

    // Deleted by hand, a tag is no longer open.
    Message()->setFocus();
    // Three keys for the three characters of "[b]".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Message(), Qt::Key_Backspace);
    Settle();
    EXPECT_FALSE(Button("boldAction")->isChecked());
    // Typed by hand, in any case, it is.
    test::TypeInto(Message(), "[QUOTE]Zitat");
    Settle();
    EXPECT_TRUE(Button("quoteAction")->isChecked());
    // The typed [QUOTE] counts as open, so the press closes it; the inserted closing tag is lower
    // case whatever the case of the opening one.
    Press({"quoteAction"});
    EXPECT_EQ(Shown(), "[QUOTE]Zitat[/quote]");
    EXPECT_FALSE(Button("quoteAction")->isChecked());
    // The undo takes out [/quote] again, which leaves [QUOTE] open at the caret.
    Message()->undo();
    Settle();
    EXPECT_TRUE(Button("quoteAction")->isChecked());
}

TEST_F(ComposeToolbarTest, SelectedTextIsWrappedInBothTagsAsOneUndoStep) {
    SetMessage(QStringLiteral("Das ist Wichtig!"));
    // Positions 8 to 15 are the seven letters of "Wichtig", without the exclamation mark.
    Select(8, 15);
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "Das ist [b]Wichtig[/b]!");
    EXPECT_FALSE(Button("boldAction")->isChecked()) << "a wrapped selection leaves no tag open";
    // The caret ends up behind the closing tag: 8 before the selection, 3 for [b], 7 for the word
    // and 4 for [/b] make 22.
    EXPECT_EQ(Message()->textCursor().position(), 22);
    Message()->undo();
    EXPECT_EQ(Shown(), "Das ist Wichtig!");

    // Over several lines; a tag open at the end of the text stays open there.
    SetMessage(QStringLiteral("a\nb\nc"));
    Press({"italicAction"});
    // Takes in "a", the line break and "b"; the [i] just added behind "c" stays outside.
    Select(0, 3);
    Press({"quoteAction"});
    EXPECT_EQ(Shown(), "[quote]a\nb[/quote]\nc[i]");
    // The caret now stands behind [/quote] and before [i], so italic is not open there. Setting
    // the same text again moves the caret to the end, where it is.
    EXPECT_FALSE(Button("italicAction")->isChecked());
    SetMessage(Shown());
    EXPECT_TRUE(Button("italicAction")->isChecked());
}

// Each insertion is one step back, and none loses the steps before it.
TEST_F(ComposeToolbarTest, EveryInsertionIsOneUndoStepAndKeepsTheHistory) {
    test::TypeInto(Message(), "Hallo");
    // How many steps the typed word makes is up to Qt, which may merge keys, so the count is read
    // here and the three insertions are measured against it.
    const int typedSteps = Message()->document()->availableUndoSteps();
    ASSERT_GT(typedSteps, 0);
    Press({"smileAction", "boldAction", "boldAction"});
    EXPECT_EQ(Shown(), "Hallo :-) [b][/b]");
    EXPECT_EQ(Message()->document()->availableUndoSteps(), typedSteps + 3);
    const QString steps[] = {"Hallo :-) [b]", "Hallo :-) ", "Hallo"};
    for (const QString& expected : steps) {
        Message()->undo();
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_EQ(Message()->document()->availableUndoSteps(), typedSteps);
}

TEST_F(ComposeToolbarTest, InsertsAtTheMessageCaretOrOverItsSelectionWhileTheFocusStaysElsewhere) {
    SetMessage(QStringLiteral("hello world"));
    Select(6, 11);
    // Without an active window there is no focus widget, and the focus checks below would mean
    // nothing.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Recipients()->setFocus();
    test::TypeInto(Recipients(), "An");

    // The selected "world" is replaced by the emoticon, where a tag button would wrap it. The two
    // spaces after "hello" are the text's own and the emoticon's leading one.
    Press({"winkAction"});
    EXPECT_EQ(Shown(), "hello  ;-) ");
    EXPECT_EQ(QApplication::focusWidget(), Recipients());
    EXPECT_EQ(Recipients()->text(), "An");

    Select(2, 2);
    Press({"italicAction"});
    EXPECT_EQ(Shown(), "he[i]llo  ;-) ");
    // The caret moves behind the inserted tag: 2 plus the 3 characters of [i].
    EXPECT_EQ(Message()->textCursor().position(), 5);
    EXPECT_EQ(QApplication::focusWidget(), Recipients());
}

TEST_F(ComposeToolbarTest, TwelveImageButtonsTwoARowBesideTheMessage) {
    const char* placement[] = {"smileAction",  "sadAction",   "angryAction",  "neutralAction",
                               "amazedAction", "laughAction", "winkAction",   "doubtAction",
                               "quoteAction",  "boldAction",  "italicAction", "underlineAction"};
    const char* names[] = {"Lächeln",  "Traurig",   "Wütend", "Neutral", "Erstaunt", "Lachen",
                           "Zwinkern", "Zweifelnd", "Zitat",  "Fett",    "Kursiv",   "Unterstrichen"};
    ComposeToolbar* toolbar = test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar"));
    ASSERT_EQ(toolbar->buttonActions().size(), 12u);
    QToolButton* first = Button(placement[0]);
    for (int place = 0; place < 12; ++place) {
        SCOPED_TRACE(placement[place]);
        QToolButton* button = Button(placement[place]);
        // Stops before the button is used below. At place 0 this also covers `first`, which is the
        // same button.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(toolbar->buttonActions()[place]->objectName(), placement[place]);
        EXPECT_EQ(&toolbar->buttons()[place]->action(), toolbar->buttonActions()[place]);
        const QPoint at = button->mapTo(toolbar, QPoint(0, 0));
        // Column is the remainder, row the quotient: place 5, "laughAction", stands in column 1 of
        // row 2. Stepping by the first button's size also demands that there is no gap or margin.
        const QPoint expected(place % 2 * first->width(), place / 2 * first->height());
        EXPECT_EQ(at, expected);
        // The pictures stand on a transparent background.
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_TRUE(button->toolTip().isEmpty());
        // With no text and no tooltip on the button, this name is what tells a screen reader's
        // user which one it is.
        EXPECT_EQ(button->accessibleName(), test::Unicode(names[place]));
        // Tab reaches it; a click leaves the focus where it was.
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    }
}

// Over AT-SPI every button is a push button whose one action, "Press", does
// what a click does; a tag button is checked exactly while its tag is open
// at the caret, and names its shortcut.
TEST_F(ComposeToolbarTest, EachButtonDoesThroughTheAccessibilityInterfaceWhatAClickDoes) {
    const auto press = [this](const char* action) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Button(action));
        EXPECT_NE(button, nullptr);
        if (!button)
            return;
        QAccessibleActionInterface* actions = button->actionInterface();
        // A failed assertion leaves just this lambda; the test itself goes on to its next check.
        ASSERT_NE(actions, nullptr) << action;
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << action;
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) << action;
        actions->doAction(QAccessibleActionInterface::pressAction());
    };
    const auto checked = [this](const char* action) {
        return QAccessible::queryAccessibleInterface(Button(action))->state().checked;
    };
    press("smileAction");
    EXPECT_EQ(Shown(), " :-) ");
    press("boldAction");
    EXPECT_EQ(Shown(), " :-) [b]");
    EXPECT_TRUE(checked("boldAction"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(Button("boldAction"))->state().checkable);
    press("boldAction");
    EXPECT_EQ(Shown(), " :-) [b][/b]");
    EXPECT_FALSE(checked("boldAction"));
    // Around a selection, as a click.
    Select(1, 4);
    // Positions 1 to 4 are the three characters ":-)", so the emoticon's spaces stay outside the
    // tags.
    press("italicAction");
    EXPECT_EQ(Shown(), " [i]:-)[/i] [b][/b]");

    const struct {
        const char* action;
        const char* name;
        QKeySequence keys;
    } named[] = {
        {"quoteAction", "Zitat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q)},
        {"boldAction", "Fett", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"italicAction", "Kursiv", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"underlineAction", "Unterstrichen", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"winkAction", "Zwinkern", QKeySequence()},
    };
    for (const auto& n : named) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Button(n.action));
        EXPECT_EQ(button->role(), QAccessible::Button) << n.action;
        EXPECT_EQ(button->text(QAccessible::Name), n.name);
        // A button without a shortcut must give an empty list, not a list holding an empty string;
        // winkAction is that case.
        EXPECT_EQ(button->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                  n.keys.isEmpty() ? QStringList() : QStringList{n.keys.toString(QKeySequence::NativeText)});
    }
}

// The tag buttons by Ctrl+B, Ctrl+I, Ctrl+U and Ctrl+Shift+Q, from the
// message or from another field; every button by Tab and Space.
TEST_F(ComposeToolbarTest, TheButtonsWorkFromTheKeyboard) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Message()->setFocus();
    const std::pair<Qt::KeyboardModifiers, Qt::Key> keys[] = {
        {Qt::ControlModifier, Qt::Key_B},
        {Qt::ControlModifier, Qt::Key_I},
        {Qt::ControlModifier, Qt::Key_U},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q}};
    for (const auto& [modifiers, key] : keys)
        QTest::keyClick(Message(), key, modifiers);
    EXPECT_EQ(Shown(), "[b][i][u][quote]");
    Subject()->setFocus();
    test::TypeInto(Subject(), "Hallo");
    // The message caret is still at the end, behind the four open tags, so the same keys now close
    // them in the same order while the subject has the focus.
    for (const auto& [modifiers, key] : keys)
        QTest::keyClick(Subject(), key, modifiers);
    EXPECT_EQ(Shown(), "[b][i][u][quote][/b][/i][/u][/quote]");
    EXPECT_EQ(Subject()->text(), "Hallo");
    EXPECT_EQ(QApplication::focusWidget(), Subject());

    // Tab from "Vorschau", the last button under the message, walks the
    // toolbar; Space presses the button.
    QWidget* previewButton = test::Find<QPushButton>(window, "previewButton");
    previewButton->setFocus();
    QTest::keyClick(previewButton, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button("smileAction"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button("sadAction"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Shown(), "[b][i][u][quote][/b][/i][/u][/quote] :-( ");
    // Unlike after a click, the focus is on the toolbar button here, and pressing Space does not
    // send it back to the message.
    EXPECT_EQ(QApplication::focusWidget(), Button("sadAction"));
}

} // namespace
} // namespace morvane
