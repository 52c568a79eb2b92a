#include "app_test.h"

#include "app/compose_toolbar.h"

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
    QToolButton* Button(const char* action) {
        return test::Find<QToolButton>(window, QString::fromLatin1(action) + QStringLiteral("Button"));
    }

    // Clicks the buttons in order, as the user would.
    void Press(std::initializer_list<const char*> actions) {
        for (const char* action : actions)
            test::Click(Button(action));
    }

    void SetMessage(const QString& text) {
        Message()->setPlainText(text);
        QTextCursor end = Message()->textCursor();
        end.movePosition(QTextCursor::End);
        Message()->setTextCursor(end);
    }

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
        SetMessage({});
        Press({action});
        EXPECT_EQ(Shown(), text) << action;
    }
}

TEST_F(ComposeToolbarTest, TagButtonsAlternateIndependentlyAndShowAnOpenTagAsPressed) {
    Press({"boldAction"});
    EXPECT_TRUE(Button("boldAction")->isChecked());
    Press({"boldAction"});
    EXPECT_FALSE(Button("boldAction")->isChecked());
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "[b][/b][b]");
    SetMessage({});
    Press({"italicAction", "boldAction", "italicAction", "underlineAction", "quoteAction"});
    EXPECT_EQ(Shown(), "[i][/b][/i][u][quote]");
    const std::pair<const char*, bool> open[] = {
        {"boldAction", false}, {"italicAction", false}, {"underlineAction", true}, {"quoteAction", true}};
    for (const auto& [action, pressed] : open)
        EXPECT_EQ(Button(action)->isChecked(), pressed) << action;
    EXPECT_FALSE(Button("smileAction")->isCheckable());
}

TEST_F(ComposeToolbarTest, ResetAndHandEditsLeaveTheTagStateAlone) {
    Press({"boldAction", "quoteAction"});
    {
        test::MessageBoxWatcher boxes(QStringLiteral("Verwerfen"));
        test::Click(ResetButton());
    }
    EXPECT_EQ(Shown(), "");
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "[/b]");

    // Deleting the inserted "[quote]" by hand does not reopen it.
    Message()->setFocus();
    QTest::keyClick(Message(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Message(), Qt::Key_Delete);
    Press({"quoteAction"});
    EXPECT_EQ(Shown(), "[/quote]");
}

TEST_F(ComposeToolbarTest, SelectedTextIsWrappedInBothTagsAsOneUndoStep) {
    SetMessage(QStringLiteral("Das ist Wichtig!"));
    Select(8, 15);
    Press({"boldAction"});
    EXPECT_EQ(Shown(), "Das ist [b]Wichtig[/b]!");
    EXPECT_FALSE(Button("boldAction")->isChecked()) << "a wrapped selection leaves no tag open";
    EXPECT_EQ(Message()->textCursor().position(), 22);
    Message()->undo();
    EXPECT_EQ(Shown(), "Das ist Wichtig!");

    // Over several lines, and with the tag open: it stays open.
    SetMessage(QStringLiteral("a\nb\nc"));
    Press({"italicAction"});
    Select(0, 3);
    Press({"quoteAction"});
    EXPECT_EQ(Shown(), "[quote]a\nb[/quote]\nc[i]");
    EXPECT_TRUE(Button("italicAction")->isChecked());
    Select(0, 1);
    Press({"italicAction"});
    EXPECT_TRUE(Button("italicAction")->isChecked());
    Press({"italicAction"});
    EXPECT_FALSE(Button("italicAction")->isChecked());
}

// Each insertion is one step back, and none loses the steps before it.
TEST_F(ComposeToolbarTest, EveryInsertionIsOneUndoStepAndKeepsTheHistory) {
    test::TypeInto(Message(), "Hallo");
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
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Recipients()->setFocus();
    test::TypeInto(Recipients(), "An");

    Press({"winkAction"});
    EXPECT_EQ(Shown(), "hello  ;-) ");
    EXPECT_EQ(QApplication::focusWidget(), Recipients());
    EXPECT_EQ(Recipients()->text(), "An");

    Select(2, 2);
    Press({"italicAction"});
    EXPECT_EQ(Shown(), "he[i]llo  ;-) ");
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
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(toolbar->buttonActions()[place]->objectName(), placement[place]);
        EXPECT_EQ(button->defaultAction(), toolbar->buttonActions()[place]);
        const QPoint at = button->mapTo(toolbar, QPoint(0, 0));
        const QPoint expected(place % 2 * first->width(), place / 2 * first->height());
        EXPECT_EQ(at, expected);
        // The pictures stand on a transparent background.
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_TRUE(button->toolTip().isEmpty());
        EXPECT_EQ(button->accessibleName(), test::Unicode(names[place]));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace
} // namespace morvane
