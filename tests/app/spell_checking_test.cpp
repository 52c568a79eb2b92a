// Spell checking of "Betreff" and "Nachricht" on the real main window, over
// a dictionary of a few German words (tests/platform/dictionaries).
#include "app_test.h"

#include "app/spell_checking.h"
#include "storage/mail_group_file.h"
#include "storage/word_list_file.h"
#include "tests/storage/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace morvane {
namespace {

using test::Unicode;
using testing::ReadBytes;
using testing::WriteBytes;
using Ranges = std::vector<std::pair<int, int>>;

const std::string kDictionaries = TEST_DICTIONARIES;

QPlainTextEdit* MessageArea() {
    return qobject_cast<QPlainTextEdit*>(ControlWidget(kMessageArea));
}

// What a right click at the character `at` of the message offers: the
// texts of the menu's entries (separators as "|"). `choose` names an entry
// to take; the menu is closed either way.
QStringList RightClickMessage(int at, const QString& choose = {}) {
    QPlainTextEdit* area = MessageArea();
    QTextCursor cursor(area->document());
    cursor.setPosition(at);
    const QPoint where = area->cursorRect(cursor).center() + QPoint(2, 0);
    QStringList entries;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        looked = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
            if (!choose.isEmpty() && action->text() == choose)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, area->viewport()->mapToGlobal(where));
    QApplication::sendEvent(area->viewport(), &event);
    // Qt's own menu pops up without waiting; the spelling menu waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
    return entries;
}

class SpellCheckingTest : public test::AppTest {
  protected:
    void PrepareFolder() override {
        program.dictionaryFolders = {kDictionaries + "/utf8"};
        // Nicknames of the address book are no misspellings.
        WriteBytes(kMailGroupFileName, "Hans_Wurst\r\nStamm\r\n\r\nKrr\xFCmel\r\nStamm\r\n\r\n");
    }

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(WaitForSpellDictionary());
    }

    // Lets the program handle what is pending and finish checking.
    void Settle() {
        ASSERT_TRUE(Pump());
        FinishIdleSpellChecking();
        ASSERT_TRUE(Pump());
    }

    // Ends this run as the close box would, then starts again in the same
    // folder and lets the dictionary load.
    void RestartAndSettle() {
        CloseAndStartAgain();
        ASSERT_TRUE(WaitForSpellDictionary());
        Settle();
    }
};

TEST_F(SpellCheckingTest, MisspeltWordsGetTheRedWavyUnderlineInMessageAndSubject) {
    test::TypeInto(kMessageArea, Unicode("Angriff morgen frü\nim Dorf Angrif"));
    test::TypeInto(kSubjectField, QStringLiteral("Treffen Dorff"));
    Settle();
    // "im" is not in the small dictionary either.
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{15, 3}, {19, 2}, {27, 6}}));
    EXPECT_EQ(MisspeltRanges(kSubjectField), (Ranges{{8, 5}}));

    // The highlighter's format is the spelling underline, in red.
    const QTextBlock first = MessageArea()->document()->firstBlock();
    ASSERT_EQ(first.layout()->formats().size(), 1);
    const QTextCharFormat format = first.layout()->formats().front().format;
    EXPECT_EQ(format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(format.underlineColor(), QColor(Qt::red));

    // The subject shows it: red below the word, none once it is right.
    const auto redPixels = [] {
        const QImage image = ControlWidget(kSubjectField)->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y).red() > image.pixelColor(x, y).green() + 80;
        return red;
    };
    EXPECT_GT(redPixels(), 5);
    QTest::keyClick(ControlWidget(kSubjectField), Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(MisspeltRanges(kSubjectField), Ranges{});
    EXPECT_EQ(redPixels(), 0);
    EXPECT_EQ(GetText(kSubjectField), "Treffen Dorf");
}

TEST_F(SpellCheckingTest, NeverFlagsInsertionsNicknamesDigitsOrAddresses) {
    const QString cases[] = {
        QStringLiteral("Hans Wurst"), // words of a nickname
        Unicode("Krrümel"),           // a nickname with an umlaut
        QStringLiteral("3x B52 2te"), // words with digits
        QStringLiteral("https://morvane.example/Fehlr www.Fehlr.de a@Fehlr.de"),
    };
    for (const QString& text : cases) {
        SetText(kMessageArea, "");
        test::TypeInto(kMessageArea, text + QStringLiteral(" Angrif"));
        Settle();
        const int control = static_cast<int>(text.size()) + 1;
        EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{control, 6}})) << text.toStdString();
    }
    // What the toolbar inserts: emoticons and forum tags, also round a word.
    SetText(kMessageArea, "");
    for (int command : {kLaughCommand, kAngryCommand, kQuoteCommand})
        Command(command);
    test::TypeInto(kMessageArea, QStringLiteral("Angrif"));
    Command(kQuoteCommand);
    Settle();
    EXPECT_EQ(GetText(kMessageArea), " XD  >:-O [quote]Angrif[/quote]");
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{17, 6}}));
}

TEST_F(SpellCheckingTest, ContextMenuOffersSuggestionsFirstAndASuggestionIsOneUndoStep) {
    test::TypeInto(kMessageArea, Unicode("Viele Grüse vom Stamm"));
    Settle();
    const QStringList entries = RightClickMessage(8, Unicode("Grüße"));
    ASSERT_GE(entries.size(), 4) << entries.join(',').toStdString();
    EXPECT_EQ(entries[0], Unicode("Grüße"));
    const qsizetype add = entries.indexOf(Unicode("Zum Wörterbuch hinzufügen"));
    ASSERT_GT(add, 0);
    EXPECT_LE(add, 5); // at most five suggestions before it
    EXPECT_EQ(entries.value(add + 1), "|");
    EXPECT_GT(entries.size(), add + 3); // the usual edit entries follow
    Settle();
    EXPECT_EQ(GetText(kMessageArea), "Viele Gr\xFC\xDF"
                                     "e vom Stamm");
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{0, 5}, {12, 3}}));

    QTest::keyClick(MessageArea(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GetText(kMessageArea), "Viele Gr\xFC"
                                     "se vom Stamm");
    // A right click on a word spelt right brings the usual menu alone.
    EXPECT_FALSE(RightClickMessage(19).contains(Unicode("Zum Wörterbuch hinzufügen")));
}

TEST_F(SpellCheckingTest, AddedWordIsKeptInThePersonalWordList) {
    test::TypeInto(kMessageArea, Unicode("Angrif auf Burghügel"));
    Settle();
    ASSERT_EQ(MisspeltRanges(kMessageArea), (Ranges{{0, 6}, {7, 3}, {11, 9}}));
    RightClickMessage(13, Unicode("Zum Wörterbuch hinzufügen"));
    Settle();
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{0, 6}, {7, 3}}));
    EXPECT_EQ(ReadBytes(kWordListFileName), "Burgh\xC3\xBCgel\r\n");

    RestartAndSettle();
    SetText(kMessageArea, "");
    test::TypeInto(kMessageArea, Unicode("Burghügel Angrif"));
    Settle();
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{10, 6}}));
}

TEST_F(SpellCheckingTest, MenuItemTurnsCheckingOffAndTheChoiceIsRemembered) {
    QAction* item = MenuAction(kSpellCheckCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), Unicode("Rechtschreibprüfung"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(item->isEnabled());
    test::TypeInto(kMessageArea, QStringLiteral("Angrif"));
    Settle();
    ASSERT_EQ(MisspeltRanges(kMessageArea).size(), 1u);

    item->trigger();
    Settle();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(MisspeltRanges(kMessageArea), Ranges{});
    EXPECT_EQ(ReadBytes(kSettingsFileName), "window_maximized=0\r\nspell_checking=0\r\n");

    // The draft brings the misspelt word back.
    RestartAndSettle();
    EXPECT_FALSE(MenuAction(kSpellCheckCommand)->isChecked());
    EXPECT_EQ(MisspeltRanges(kMessageArea), Ranges{});
    MenuAction(kSpellCheckCommand)->trigger();
    Settle();
    EXPECT_TRUE(MenuAction(kSpellCheckCommand)->isChecked());
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{0, 6}}));
}

// The same words whatever encoding the dictionary's files use.
TEST_F(SpellCheckingTest, UmlautsAreCheckedRightInALatin1Dictionary) {
    CloseWindow(kMainWindow);
    test::DrainEvents();
    program = Program{};
    program.dictionaryFolders = {kDictionaries + "/latin1"};
    ASSERT_TRUE(StartProgram(program));
    ASSERT_TRUE(WaitForSpellDictionary());
    test::TypeInto(kMessageArea, Unicode("Grüße Grüse schön Häuser Hauser"));
    Settle();
    EXPECT_EQ(MisspeltRanges(kMessageArea), (Ranges{{6, 5}, {25, 6}}));
    EXPECT_EQ(RightClickMessage(8).value(0), Unicode("Grüße"));
}

class NoDictionaryTest : public test::AppTest {
  protected:
    void PrepareFolder() override { program.dictionaryFolders = {empty_.path().toStdString()}; }

  private:
    QTemporaryDir empty_;
};

TEST_F(NoDictionaryTest, MenuItemIsGreyedWithItsReasonAndNothingElseChanges) {
    QAction* item = MenuAction(kSpellCheckCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->text(), Unicode("Rechtschreibprüfung (kein deutsches Wörterbuch)"));
    EXPECT_FALSE(WaitForSpellDictionary());
    test::TypeInto(kMessageArea, QStringLiteral("Angrif xyzzy"));
    test::TypeInto(kSubjectField, QStringLiteral("Dorff"));
    ASSERT_TRUE(Pump());
    FinishIdleSpellChecking();
    EXPECT_EQ(MisspeltRanges(kMessageArea), Ranges{});
    EXPECT_EQ(MisspeltRanges(kSubjectField), Ranges{});
    const QStringList entries = RightClickMessage(2);
    EXPECT_FALSE(entries.isEmpty());
    EXPECT_FALSE(entries.contains(Unicode("Zum Wörterbuch hinzufügen")));
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kSettingsFileName.data(), kSettingsFileName.size())));
}

} // namespace
} // namespace morvane
