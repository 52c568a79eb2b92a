// Spell checking on the real main window, over a dictionary of a few German
// words (tests/spelling/dictionaries): the menu's switch with the settings
// file and the draft around it, and the pieces the toolbar inserts. How
// words are checked is tests/widgets/spell_checker_test.cpp's.
#include "app_test.h"

#include "app/spell_checking.h"
#include "storage/settings_file.h"
#include "tests/storage/temp_folder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace morvane {
namespace {

using test::Unicode;
using Ranges = std::vector<std::pair<int, int>>;

class SpellCheckingTest : public test::AppTest {
  protected:
    void PrepareFolder() override { dictionaryFolders = {std::string(TEST_DICTIONARIES) + "/utf8"}; }

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Checker().waitForDictionary());
    }

    // The checker the program started for this window.
    SpellChecker& Checker() const { return window->findChild<SpellChecking*>()->Checker(); }

    Ranges InMessage() const { return Checker().misspeltRanges(Message()); }

    // Lets the checker look up what waits for idle time and underline it.
    void Settle() const {
        QTest::qWait(10);
        Checker().finishIdleWork();
        QTest::qWait(10);
    }

    // The switch as the menu bar holds it, by its name.
    QAction* SwitchInTheMenu() const {
        for (QAction* title : window->menuBar()->actions())
            if (title->menu() != nullptr)
                for (QAction* item : title->menu()->actions())
                    if (item->objectName() == QStringLiteral("spellCheckAction"))
                        return item;
        ADD_FAILURE() << "no spellCheckAction in the menus";
        return nullptr;
    }

    void RestartAndSettle() {
        CloseAndStartAgain();
        ASSERT_TRUE(Checker().waitForDictionary());
        Settle();
    }
};

// Turned off, checking stays off for the next start, also over a misspelt
// word the draft brings back; turned on again, it checks that word.
TEST_F(SpellCheckingTest, SwitchInTheMenuIsKeptInTheSettingsFile) {
    QAction* item = SwitchInTheMenu();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item, window->spellCheckAction());
    EXPECT_EQ(item->text(), Unicode("&Rechtschreibprüfung"));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    test::TypeInto(Message(), QStringLiteral("Angrif"));
    Settle();
    ASSERT_EQ(InMessage(), (Ranges{{0, 6}}));

    item->trigger();
    Settle();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(InMessage(), Ranges{});
    EXPECT_FALSE(LoadSettings().settings.spellChecking);

    RestartAndSettle();
    ASSERT_EQ(Message()->toPlainText(), QStringLiteral("Angrif"));
    item = SwitchInTheMenu();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(InMessage(), Ranges{});

    item->trigger();
    Settle();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(InMessage(), (Ranges{{0, 6}}));
    EXPECT_TRUE(LoadSettings().settings.spellChecking);
}

// What the toolbar's buttons insert, emoticons and forum tags, also round a
// word, is no misspelling; the word between the tags still is.
TEST_F(SpellCheckingTest, PiecesTheToolbarButtonsInsertAreNotFlagged) {
    const auto press = [this](const char* action) {
        test::Click(test::Find<QToolButton>(window, QString::fromLatin1(action) + QStringLiteral("Button")));
    };
    for (const char* action : {"laughAction", "angryAction", "doubtAction", "quoteAction"})
        press(action);
    test::TypeInto(Message(), QStringLiteral("Angrif"));
    press("quoteAction");
    press("boldAction");
    press("boldAction");
    Settle();
    EXPECT_EQ(Message()->toPlainText(), " XD  >:-O  :-? [quote]Angrif[/quote][b][/b]");
    EXPECT_EQ(InMessage(), (Ranges{{22, 6}}));
}

} // namespace
} // namespace morvane
