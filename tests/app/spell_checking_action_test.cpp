// The program's part of spell checking on the compose widgets: the menu
// action, the personal word list and the nicknames, over a dictionary of a
// few German words (tests/spelling/dictionaries).
#include "compose_glue_test.h"

#include "app/recipient_completion.h"
#include "app/spell_checking.h"
#include "storage/mail_group_file.h"
#include "storage/word_list_file.h"
#include "tests/storage/temp_folder.h"
#include "widgets/piece_completer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::Unicode;
using testing::ReadBytes;
using testing::WriteBytes;
using Ranges = std::vector<std::pair<int, int>>;

const std::string kDictionaries = TEST_DICTIONARIES;
const std::string kWordList(kWordListFileName);

// A test types into real compose widgets, lets the checker settle and compares the marked ranges.
// What must outlast a restart goes through files, because a second Start() within a test builds
// the widgets, action and checking anew.
class SpellCheckingActionTest : public test::ComposeGlueTest {
  protected:
    void TearDown() override {
        // Checking was built on references to the action and the widgets, so it goes before either
        // of them, here as in Start().
        spelling.reset();
        action.reset();
        ComposeGlueTest::TearDown();
    }

    // A start of the program: new widgets and action, checking started as
    // the main window starts it.
    void Start(bool on = true, const std::string& folder = kDictionaries + "/utf8") {
        spelling.reset();
        widgets = std::make_unique<test::ComposeWidgets>();
        action = std::make_unique<QAction>();
        spelling = std::make_unique<SpellChecking>(*widgets->subject, *widgets->message, *action);
        // Connected before checking starts, so a signal sent during the start would be recorded
        // too. The tests expect none: after a start and one trigger, the list holds just that one
        // turn.
        QObject::connect(spelling.get(), &SpellChecking::turned, [this](bool on) { turned.push_back(on); });
        spelling->Start({folder}, on, {QStringLiteral(" XD ")});
        // Without a dictionary there is nothing to wait for. A failed assertion here leaves only
        // Start(), not the test that called it.
        if (spelling->DictionaryFound()) {
            ASSERT_TRUE(spelling->Checker().waitForDictionary());
        }
    }

    // Typing and menu choices reach the checker through events, and it puts work off until idle.
    // The events are handled first, then the idle work is done at once, then whatever that work
    // posted is handled. Ranges read without this may be out of date.
    void Settle() {
        QTest::qWait(10);
        spelling->Checker().finishIdleWork();
        QTest::qWait(10);
    }

    // Each pair is start and length in characters, not bytes: in "Angrif auf Burghügel" the last
    // word is {11, 9}, though its ü takes two bytes in UTF-8.
    Ranges InMessage() { return spelling->Checker().misspeltRanges(widgets->message); }

    // Takes the entry `choose` of the menu a right click at character `at`
    // of the message puts up.
    void RightClickMessage(int at, const QString& choose) {
        QTextCursor cursor(widgets->message->document());
        cursor.setPosition(at);
        // The cursor's rectangle lies at the left edge of the character at `at`; two pixels to the
        // right puts the click on that character.
        const QPoint where = widgets->message->cursorRect(cursor).center() + QPoint(2, 0);
        bool looked = false;
        // Set up before the click, because a menu that runs its own event loop keeps sendEvent()
        // from returning until it is closed. `looked` is set first, so that a missing menu fails
        // the assertion without also running out the wait below. An entry that is not found is not
        // reported here; the caller sees it by the missing effect.
        QTimer::singleShot(0, [&] {
            looked = true;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* entry : menu->actions())
                if (entry->text() == choose)
                    entry->trigger();
            menu->close();
        });
        // cursorRect() gives viewport coordinates, so the event goes to the viewport and not to
        // the text widget around it.
        QWidget* viewport = widgets->message->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, viewport->mapToGlobal(where));
        QApplication::sendEvent(viewport, &event);
        EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
    }

    std::unique_ptr<QAction> action;
    std::unique_ptr<SpellChecking> spelling;
    // Start() does not clear this, so the turns of several starts in one test add up.
    std::vector<bool> turned;
};

TEST_F(SpellCheckingActionTest, ActionTurnsCheckingOverAndTellsItForTheSettings) {
    Start();
    EXPECT_EQ(action->text(), Unicode("&Rechtschreibprüfung"));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(action->isEnabled());
    test::TypeInto(widgets->message, QStringLiteral("Angrif XD"));
    test::TypeInto(widgets->subject, QStringLiteral("Dorff"));
    Settle();
    ASSERT_EQ(InMessage(), (Ranges{{0, 6}}));
    ASSERT_EQ(spelling->Checker().misspeltRanges(widgets->subject), (Ranges{{0, 5}}));

    action->trigger();
    Settle();
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(turned, std::vector<bool>{false});
    EXPECT_EQ(InMessage(), Ranges{});
    EXPECT_EQ(spelling->Checker().misspeltRanges(widgets->subject), Ranges{});

    // Started off, as the settings remembered it.
    Start(false);
    test::TypeInto(widgets->message, QStringLiteral("Angrif"));
    Settle();
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(InMessage(), Ranges{});
    // The word was typed while checking was off; turning it on has to check text that is already
    // there.
    action->trigger();
    Settle();
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(turned, (std::vector<bool>{false, true}));
    EXPECT_EQ(InMessage(), (Ranges{{0, 6}}));
}

TEST_F(SpellCheckingActionTest, AddedWordIsKeptInThePersonalWordList) {
    Start();
    test::TypeInto(widgets->message, Unicode("Angrif auf Burghügel"));
    Settle();
    // "auf" is marked as well, since the small test dictionary does not have it.
    ASSERT_EQ(InMessage(), (Ranges{{0, 6}, {7, 3}, {11, 9}}));
    RightClickMessage(13, Unicode("Zum Wörterbuch hinzufügen"));
    Settle();
    EXPECT_EQ(InMessage(), (Ranges{{0, 6}, {7, 3}}));
    EXPECT_EQ(ReadBytes(kWordList), "Burgh\xC3\xBC"
                                    "gel\r\n");
    // Read back without Settle(): the word is in the file by the time the menu is closed. It comes
    // after the first one, so the list keeps the order of adding and is not sorted.
    RightClickMessage(1, Unicode("Zum Wörterbuch hinzufügen"));
    EXPECT_EQ(ReadBytes(kWordList), "Burgh\xC3\xBC"
                                    "gel\r\nAngrif\r\n");

    // Both words now come from the file alone, so only "Dorff" at 17 stays marked.
    Start();
    test::TypeInto(widgets->message, Unicode("Burghügel Angrif Dorff"));
    Settle();
    EXPECT_EQ(InMessage(), (Ranges{{17, 5}}));
}

// A word list that cannot be read is kept, and set aside by the first word
// added, so that neither is lost.
TEST_F(SpellCheckingActionTest, UnreadableWordListIsToldAndSetAsideByTheFirstWordAdded) {
    const std::string bytes = "Burgh\xFCgel\r\n"; // cp1252, not UTF-8
    WriteBytes(kWordList, bytes);
    {
        // The watcher has to be there before Start(), which is when the unreadable list is told.
        MessageBoxWatcher boxes;
        Start();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.contains("personal_words.txt.unlesbar"));
    }
    EXPECT_EQ(ReadBytes(kWordList), bytes);
    test::TypeInto(widgets->message, QStringLiteral("Angrif"));
    Settle();
    RightClickMessage(1, Unicode("Zum Wörterbuch hinzufügen"));
    EXPECT_EQ(ReadBytes(kWordList), "Angrif\r\n");
    EXPECT_EQ(ReadBytes(kWordList + ".unlesbar"), bytes);
}

TEST_F(SpellCheckingActionTest, AWordThatCannotBeKeptCountsForTheSessionAndSaysSo) {
    // A folder in the place of the word list makes writing the file fail, even for root.
    std::filesystem::create_directory(kWordList);
    Start();
    test::TypeInto(widgets->message, QStringLiteral("Angrif"));
    Settle();
    // Watching begins after the start, so the one box counted below comes from adding the word.
    MessageBoxWatcher boxes;
    RightClickMessage(1, Unicode("Zum Wörterbuch hinzufügen"));
    QTest::qWait(50);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(Unicode("Das Wort gilt nur bis zum Ende dieser Sitzung")));
    Settle();
    EXPECT_EQ(InMessage(), Ranges{});
}

TEST_F(SpellCheckingActionTest, NicknamesOfTheMailGroupFileAreNoMisspellings) {
    // The ü is the single byte FC here, and "Hans_Wurst" is typed with a space below. Neither name
    // may be marked, which leaves "Angrif" at 19.
    WriteBytes(std::string(kMailGroupFileName), "Hans_Wurst\r\nStamm\r\n\r\nKrr\xFCmel\r\nStamm\r\n\r\n");
    Start();
    PieceCompleter* completer = AttachRecipientCompleter(*widgets->recipients);
    LoadRecipientCompletions(*completer, &spelling->Checker());
    test::TypeInto(widgets->message, Unicode("Hans Wurst Krrümel Angrif"));
    Settle();
    EXPECT_EQ(InMessage(), (Ranges{{19, 6}}));
}

TEST_F(SpellCheckingActionTest, WithoutADictionaryTheActionIsGreyedWithItsReasonAndNothingIsChecked) {
    QTemporaryDir empty;
    Start(true, empty.path().toStdString());
    EXPECT_FALSE(spelling->DictionaryFound());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->text(), Unicode("&Rechtschreibprüfung (kein deutsches Wörterbuch)"));
    test::TypeInto(widgets->message, QStringLiteral("Angrif xyzzy"));
    Settle();
    EXPECT_EQ(InMessage(), Ranges{});
    // Qt ignores a trigger on a disabled action, so no turn is told and the remembered setting is
    // not changed by a missing dictionary.
    action->trigger();
    EXPECT_TRUE(turned.empty());
    EXPECT_FALSE(std::filesystem::exists(kWordList));
}

} // namespace
} // namespace morvane
