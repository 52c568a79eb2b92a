#include "app_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;

void Press(int command) {
    QTest::mouseClick(ToolbarButton(command), Qt::LeftButton);
}

class ComposeToolbarTest : public AppTest {
  protected:
    // Presses the buttons in order, letting the main loop handle each one.
    void PressAll(std::initializer_list<int> commands) {
        for (int command : commands) {
            Press(command);
            ASSERT_TRUE(Pump());
        }
    }
};

TEST_F(ComposeToolbarTest, EachEmoticonInsertsItsTextWithOneSpaceAround) {
    const std::pair<int, Text> cases[] = {
        {kSmileCommand, " :-) "},   {kSadCommand, " :-( "},    {kAngryCommand, " >:-O "},
        {kNeutralCommand, " :-| "}, {kAmazedCommand, " :-O "}, {kLaughCommand, " XD "},
        {kWinkCommand, " ;-) "},    {kDoubtCommand, " :-? "},
    };
    for (const auto& [command, text] : cases) {
        SetText(kMessageArea, "");
        PressAll({command});
        EXPECT_EQ(GetText(kMessageArea), text) << command;
    }
}

TEST_F(ComposeToolbarTest, TagButtonsAlternateIndependentlyWithoutNesting) {
    PressAll({kBoldCommand, kBoldCommand, kBoldCommand});
    EXPECT_EQ(GetText(kMessageArea), "[b][/b][b]");
    SetText(kMessageArea, "");
    PressAll({kItalicCommand, kBoldCommand, kItalicCommand, kUnderlineCommand, kQuoteCommand});
    EXPECT_EQ(GetText(kMessageArea), "[i][/b][/i][u][quote]");
}

TEST_F(ComposeToolbarTest, ResetAndHandEditsLeaveTheTagStateAlone) {
    PressAll({kBoldCommand, kQuoteCommand});
    test::ClickControl(kResetButton);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetText(kMessageArea), "");
    PressAll({kBoldCommand});
    EXPECT_EQ(GetText(kMessageArea), "[/b]");

    // Deleting the inserted "[quote]" by hand does not reopen it.
    ControlWidget(kMessageArea)->setFocus();
    QTest::keyClick(ControlWidget(kMessageArea), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ControlWidget(kMessageArea), Qt::Key_Delete);
    PressAll({kQuoteCommand});
    EXPECT_EQ(GetText(kMessageArea), "[/quote]");
}

TEST_F(ComposeToolbarTest, InsertsAtTheMessageCaretOrOverItsSelectionWhileTheFocusStaysElsewhere) {
    SetText(kMessageArea, "hello world");
    auto* area = qobject_cast<QPlainTextEdit*>(ControlWidget(kMessageArea));
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);

    QWidget* window = WindowWidget(kMainWindow);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ControlWidget(kRecipientField)->setFocus();
    test::TypeInto(kRecipientField, "An");

    PressAll({kItalicCommand});
    EXPECT_EQ(GetText(kMessageArea), "hello [i]");
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(kRecipientField));
    EXPECT_EQ(GetText(kRecipientField), "An");

    cursor.setPosition(2);
    area->setTextCursor(cursor);
    PressAll({kWinkCommand});
    EXPECT_EQ(GetText(kMessageArea), "he ;-) llo [i]");
    EXPECT_EQ(area->textCursor().position(), 7);
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(kRecipientField));
}

TEST_F(ComposeToolbarTest, TwelveImageButtonsWrapTwoARowInThePanel) {
    const int placement[] = {kSmileCommand,  kSadCommand,   kAngryCommand,  kNeutralCommand,
                             kAmazedCommand, kLaughCommand, kWinkCommand,   kDoubtCommand,
                             kQuoteCommand,  kBoldCommand,  kItalicCommand, kUnderlineCommand};
    QWidget* panel = ControlWidget(kToolbarPanel);
    for (int place = 0; place < 12; ++place) {
        QAbstractButton* button = ToolbarButton(placement[place]);
        ASSERT_NE(button, nullptr) << placement[place];
        const QPoint at = button->mapTo(panel, QPoint(0, 0));
        const QPoint expected(place % 2 * button->width(), place / 2 * button->height());
        EXPECT_EQ(at, expected) << "place " << place + 1;
        EXPECT_LE(at.x() + button->width(), 50);
        // The pictures stand on a transparent background.
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "place " << place + 1;
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_TRUE(button->toolTip().isEmpty());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_FALSE(button->isCheckable());
    }
}

} // namespace
} // namespace morvane
