// The main window grows: its controls follow by their rules, its message
// wraps, and its size is there again at the next start.
#include "app_test.h"

#include "tests/storage/temp_folder.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace morvane {
namespace {

using test::AppTest;
using testing::ReadBytes;

class WindowGrowthTest : public AppTest {};

TEST_F(WindowGrowthTest, ControlsFollowTheWindowByTheirRules) {
    QWidget* window = WindowWidget(kMainWindow);
    const int m = MenuBarHeight(kMainWindow);
    window->resize(800, 700);
    ASSERT_TRUE(Pump());
    const QSize grown(250, 200);
    const struct {
        int control;
        QRect where;
    } placements[] = {
        {kRecipientField, {100, 0, 460 + grown.width(), 20}},
        {kSubjectField, {100, 20, 460 + grown.width(), 20}},
        {kRecipientLabel, {0, 5, 100, 15}},
        {kMessageLabel, {0, 45, 100, 15}},
        {kMessageArea, {0, 60, 500 + grown.width(), 400 + grown.height()}},
        {kSendButton, {0, 480 - m + grown.height(), 80, 20}},
        {kResetButton, {90, 480 - m + grown.height(), 80, 20}},
        {kToolbarPanel, {500 + grown.width(), 40, 50, 400}},
    };
    for (const auto& p : placements)
        EXPECT_EQ(ControlWidget(p.control)->geometry(), p.where) << p.control;
    // The buttons still sit on the bottom edge, the panel on the right one.
    EXPECT_EQ(ControlWidget(kSendButton)->mapTo(window, QPoint(0, 20)).y(), 700);
    EXPECT_EQ(ControlWidget(kToolbarPanel)->mapTo(window, QPoint(50, 0)).x(), 800);

    // Never smaller than the first size; back there, everything is back.
    window->resize(300, 200);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(window->size(), QSize(550, 500));
    EXPECT_EQ(ControlWidget(kMessageArea)->geometry(), QRect(0, 60, 500, 400));
    EXPECT_EQ(ControlWidget(kSendButton)->geometry(), QRect(0, 480 - m, 80, 20));
}

TEST_F(WindowGrowthTest, SizeAndMaximizedStateComeBackAtTheNextStart) {
    WindowWidget(kMainWindow)->resize(720, 610);
    CloseAndStartAgain();
    EXPECT_EQ(WindowWidget(kMainWindow)->size(), QSize(720, 610));
    EXPECT_EQ(ControlWidget(kMessageArea)->size(), QSize(500 + 170, 400 + 110));
    EXPECT_EQ(ReadBytes(kSettingsFileName),
              "window_width=720\r\nwindow_height=610\r\nwindow_maximized=0\r\nspell_checking=1\r\n");

    WindowWidget(kMainWindow)->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(Pump());
    CloseAndStartAgain();
    EXPECT_TRUE(WindowWidget(kMainWindow)->windowState().testFlag(Qt::WindowMaximized));
    // What it returns to from maximized is the size it had before.
    const WindowSize size = GetWindowSize(kMainWindow);
    EXPECT_EQ(QSize(size.width, size.height), QSize(720, 610));
}

// Display only: the lines wrap at the area's width, the text stays as typed.
TEST_F(WindowGrowthTest, LongLineWrapsBetweenWordsAndTheTextStaysAsTyped) {
    QString line;
    for (int word = 0; word < 40; ++word)
        line += QStringLiteral("Stammesnachricht ");
    test::TypeInto(kMessageArea, line);
    ASSERT_TRUE(Pump());
    auto* area = qobject_cast<QPlainTextEdit*>(ControlWidget(kMessageArea));
    const QTextBlock block = area->document()->firstBlock();
    const int narrowLines = block.layout()->lineCount();
    EXPECT_GT(narrowLines, 4);
    for (int i = 0; i < narrowLines; ++i) {
        // Each line ends after a whole word.
        const QTextLine textLine = block.layout()->lineAt(i);
        EXPECT_TRUE(line.mid(textLine.textStart(), textLine.textLength()).endsWith(QLatin1Char(' '))) << i;
    }
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(GetText(kMessageArea), line.toStdString());

    WindowWidget(kMainWindow)->resize(1000, 500);
    ASSERT_TRUE(Pump());
    EXPECT_LT(area->document()->firstBlock().layout()->lineCount(), narrowLines);
    EXPECT_EQ(GetText(kMessageArea), line.toStdString());
}

} // namespace
} // namespace morvane
