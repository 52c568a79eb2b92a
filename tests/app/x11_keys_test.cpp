// The keys of the main window pressed on a real X server with a German
// keyboard layout (run under xvfb-run, QT_QPA_PLATFORM=xcb): xdotool presses
// them as a keyboard would, and the window system makes of them what it
// makes for a user, AltGr's level, the desktop's own key bindings and the
// menu key's request for a context menu included.
#include "app_test.h"

#include "app/spell_checking.h"

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace morvane {
namespace {

using test::Unicode;

// Presses the keys in order, as xdotool names them ("ISO_Level3_Shift+q").
bool Press(const QStringList& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys) == 0;
}

class X11KeysTest : public test::AppTest {
  protected:
    void PrepareFolder() override { dictionaryFolders = {std::string(TEST_DICTIONARIES) + "/utf8"}; }

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);
        AppTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // What the context menu that `keys` open offers, taking `choose`.
    QStringList MenuOpenedBy(const QStringList& keys, const QString& choose) {
        QStringList entries;
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            look.stop();
            shown = true;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                if (action->text() == choose)
                    action->trigger();
            }
            menu->close();
        });
        look.start(10);
        EXPECT_TRUE(Press(keys));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000)) << keys.join(' ').toStdString();
        // No second menu follows the first.
        QTest::qWait(200);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        return entries;
    }
};

TEST_F(X11KeysTest, AltGrTypesItsCharactersAndAStrayAltLetterNothing) {
    Message()->setFocus();
    ASSERT_TRUE(Press({"alt+x", "ISO_Level3_Shift+q", "alt+q", "ISO_Level3_Shift+7", "ISO_Level3_Shift+8",
                       "alt+odiaeresis", "ISO_Level3_Shift+9", "ISO_Level3_Shift+0", "alt+1",
                       "ISO_Level3_Shift+e", "alt+w", "a"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Message()->toPlainText().endsWith('a'); }, 5000));
    EXPECT_EQ(Message()->toPlainText(), Unicode("@{[]}€a"));
    EXPECT_EQ(QApplication::focusWidget(), Message());
}

// On X11 a line field takes Ctrl+U to delete its line; here it inserts the
// tag into the message, as Ctrl+B and Ctrl+I do, from any field.
TEST_F(X11KeysTest, TheFormattingKeysInsertTagsFromEveryField) {
    Subject()->setFocus();
    test::TypeInto(Subject(), "Betreff");
    ASSERT_TRUE(Press({"ctrl+u", "ctrl+b", "ctrl+i", "ctrl+shift+q"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Message()->toPlainText().size() >= 16; }, 5000));
    EXPECT_EQ(Message()->toPlainText(), "[u][b][i][quote]");
    EXPECT_EQ(Subject()->text(), "Betreff");
    Message()->setFocus();
    ASSERT_TRUE(Press({"ctrl+u"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Message()->toPlainText().endsWith("[/u]"); }, 5000));
    EXPECT_EQ(Message()->toPlainText(), "[u][b][i][quote][/u]");
}

TEST_F(X11KeysTest, TheMenuKeyAndShiftF10OfferTheSuggestionsForTheWordAtTheCaret) {
    ASSERT_TRUE(window->findChild<SpellChecking*>()->Checker().waitForDictionary());
    Message()->setFocus();
    test::TypeInto(Message(), Unicode("Stamm Grüse"));
    QTest::keyClick(Message(), Qt::Key_Left);
    QTest::keyClick(Message(), Qt::Key_Left);
    QTest::qWait(50);
    const QStringList byMenuKey = MenuOpenedBy({"Menu"}, Unicode("Grüße"));
    EXPECT_EQ(byMenuKey.value(0), Unicode("Grüße"));
    EXPECT_EQ(Message()->toPlainText(), Unicode("Stamm Grüße"));
    Message()->undo();
    const QStringList byShiftF10 = MenuOpenedBy({"shift+F10"}, Unicode("Grüße"));
    EXPECT_EQ(byShiftF10.value(0), Unicode("Grüße"));
    EXPECT_EQ(Message()->toPlainText(), Unicode("Stamm Grüße"));
}

} // namespace
} // namespace morvane
