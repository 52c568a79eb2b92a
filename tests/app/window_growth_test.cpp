// The main window grows and shrinks: its fields follow, nothing is cut at
// its smallest size, also with a larger font, its message wraps, and its
// place and size are there again at the next start.
#include "app_test.h"

#include "app/compose_toolbar.h"
#include "storage/settings_file.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/test_system.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace morvane {
namespace {

using test::AppTest;
using testing::ReadBytes;
using testing::WriteBytes;

class WindowGrowthTest : public AppTest {
  protected:
    QRect At(const QWidget* widget) const {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }

    // Every label and button shows all of its text, every control lies
    // wholly inside the window, and no two controls overlap.
    void ExpectNothingCut() {
        const QRect inside = window->rect();
        for (QWidget* widget : window->centralWidget()->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window))
                continue;
            const std::string name =
                (widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName())
                    .toStdString();
            EXPECT_TRUE(inside.contains(At(widget))) << name;
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << name;
                EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << name;
            }
        }
        const QWidget* controls[] = {
            Recipients(),    Subject(),
            Message(),       test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar")),
            SendButton(),    ResetButton(),
            RecipientCount()};
        for (const QWidget* a : controls) {
            for (const QWidget* b : controls) {
                if (a != b) {
                    EXPECT_FALSE(At(a).intersects(At(b)))
                        << a->objectName().toStdString() << " " << b->objectName().toStdString();
                }
            }
        }
        EXPECT_TRUE(At(window->menuBar()).bottom() < At(Recipients()).top());
    }
};

TEST_F(WindowGrowthTest, FieldsFollowTheWindowAndTheButtonsKeepToTheirEdges) {
    const QRect recipients = At(Recipients());
    const QRect message = At(Message());
    const QRect toolbar = At(test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar")));
    const QRect send = At(SendButton());
    window->resize(800, 700);
    Settle();
    const QSize grown(250, 200);
    EXPECT_EQ(At(Recipients()), recipients.adjusted(0, 0, grown.width(), 0));
    EXPECT_EQ(At(Subject()).width(), At(Recipients()).width());
    EXPECT_EQ(At(Message()), message.adjusted(0, 0, grown.width(), grown.height()));
    EXPECT_EQ(At(test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar"))),
              toolbar.translated(grown.width(), 0));
    EXPECT_EQ(At(SendButton()), send.translated(0, grown.height()));

    // Never smaller than the first size; back there, everything is back.
    window->resize(300, 200);
    Settle();
    EXPECT_EQ(window->size(), QSize(550, 500));
    EXPECT_EQ(At(Message()), message);
    EXPECT_EQ(At(SendButton()), send);
}

TEST_F(WindowGrowthTest, NothingIsCutAtTheSmallestSize) {
    window->resize(550, 500);
    Settle();
    ASSERT_EQ(window->size(), QSize(550, 500));
    // The longest count there is.
    Text names;
    for (int i = 0; i < 104; ++i)
        names += "Spieler " + std::to_string(i) + ";";
    window->setRecipients(names);
    Settle();
    ExpectNothingCut();
}

// A font half as large again: the window grows where it must, and still
// cuts nothing.
TEST_F(WindowGrowthTest, NothingIsCutWithAFontHalfAsLargeAgain) {
    QFont larger = window->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    window->setFont(larger);
    Text names;
    for (int i = 0; i < 104; ++i)
        names += "Spieler " + std::to_string(i) + ";";
    window->setRecipients(names);
    window->resize(550, 500);
    Settle();
    EXPECT_GE(window->width(), 550);
    EXPECT_GE(window->height(), 500);
    ExpectNothingCut();
}

TEST_F(WindowGrowthTest, PlaceSizeAndMaximizedStateComeBackAtTheNextStart) {
    window->move(40, 60);
    window->resize(720, 610);
    Settle();
    CloseAndStartAgain();
    EXPECT_EQ(window->pos(), QPoint(40, 60));
    EXPECT_EQ(window->size(), QSize(720, 610));

    window->showMaximized();
    Settle();
    CloseAndStartAgain();
    EXPECT_TRUE(window->isMaximized());
    // What it returns to from maximized is the place and size it had before.
    window->showNormal();
    Settle();
    EXPECT_EQ(window->pos(), QPoint(40, 60));
    EXPECT_EQ(window->size(), QSize(720, 610));
}

std::uint64_t SettingsFileNode() {
    return test_support::FileIdentity(std::string(kSettingsFileName));
}

TEST_F(WindowGrowthTest, TheFirstSizeIsNotWrittenAndAnUnchangedRunWritesNothing) {
    CloseAndStartAgain();
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kSettingsFileName.data())));
    window->move(30, 40); // the place alone is no news
    CloseAndStartAgain();
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kSettingsFileName.data())));

    // Once kept, a run that leaves the window as it came writes nothing
    // either (every save puts a new file in place).
    window->resize(700, 560);
    Settle();
    CloseAndStartAgain();
    const std::uint64_t kept = SettingsFileNode();
    ASSERT_NE(kept, 0u);
    CloseAndStartAgain();
    EXPECT_EQ(SettingsFileNode(), kept);
    EXPECT_EQ(window->size(), QSize(700, 560));
}

// Display only: the lines wrap at the message's width, the text stays as
// typed.
TEST_F(WindowGrowthTest, LongLineWrapsBetweenWordsAndTheTextStaysAsTyped) {
    QString line;
    for (int word = 0; word < 40; ++word)
        line += QStringLiteral("Stammesnachricht ");
    test::TypeInto(Message(), line);
    Settle();
    const QTextBlock block = Message()->document()->firstBlock();
    const int narrowLines = block.layout()->lineCount();
    EXPECT_GT(narrowLines, 4);
    for (int i = 0; i < narrowLines; ++i) {
        const QTextLine textLine = block.layout()->lineAt(i);
        EXPECT_TRUE(line.mid(textLine.textStart(), textLine.textLength()).endsWith(QLatin1Char(' '))) << i;
    }
    EXPECT_EQ(Message()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(Message()->toPlainText(), line);

    window->resize(1000, 500);
    Settle();
    EXPECT_LT(Message()->document()->firstBlock().layout()->lineCount(), narrowLines);
    EXPECT_EQ(Message()->toPlainText(), line);
}

// An old settings file that is something else: a box says so, the window
// starts at its first size, and the file stays as it is.
class RefusedOldSettingsTest : public AppTest {
  protected:
    void PrepareFolder() override {
        WriteBytes(std::string(kOldSettingsFileName), "window_width=riesig\r\n");
    }
    test::MessageBoxWatcher boxes_; // made before SetUp starts the program
};

TEST_F(RefusedOldSettingsTest, IsToldOfAndLeftAsItIs) {
    ASSERT_EQ(boxes_.seen().size(), 1u);
    EXPECT_EQ(boxes_.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes_.seen()[0].text.contains("settings.cfg"));
    EXPECT_EQ(window->size(), QSize(550, 500));
    CloseAndStartAgain();
    EXPECT_EQ(ReadBytes(std::string(kOldSettingsFileName)), "window_width=riesig\r\n");
}

// The switch in the menu is kept in the settings file for the next start.
class SpellCheckSwitchTest : public AppTest {
  protected:
    void PrepareFolder() override { dictionaryFolders = {std::string(TEST_DICTIONARIES) + "/utf8"}; }
};

TEST_F(SpellCheckSwitchTest, IsKeptForTheNextStart) {
    QAction* spelling = window->spellCheckAction();
    ASSERT_TRUE(spelling->isEnabled());
    EXPECT_TRUE(spelling->isChecked());
    spelling->trigger();
    EXPECT_FALSE(spelling->isChecked());
    EXPECT_FALSE(LoadSettings().settings.spellChecking);
    CloseAndStartAgain();
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
    EXPECT_TRUE(window->spellCheckAction()->isEnabled());
}

TEST_F(AppTest, WithoutADictionaryTheSpellCheckSwitchSaysSoAndIsGreyed) {
    EXPECT_EQ(window->spellCheckAction()->text(),
              test::Unicode("&Rechtschreibprüfung (kein deutsches Wörterbuch)"));
    EXPECT_FALSE(window->spellCheckAction()->isEnabled());
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
}

} // namespace
} // namespace morvane
