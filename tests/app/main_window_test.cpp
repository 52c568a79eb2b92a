#include "app_test.h"
#include "mnemonics.h"

#include "app/compose_toolbar.h"
#include "widgets/press_button.h"

#include "app/version.h"
#include "dialogs/sent_messages_dialog.h"
#include "mail/mail_server.h"
#include "storage/draft_file.h"
#include "tests/support/scripted_http_server.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;
using test::Unicode;
using FocusAfterSendTest = test::SendTest;

// The window's coordinates of a widget's rectangle.
QRect InWindow(const QWidget* widget, const QWidget* window) {
    // mapTo needs `window` to be an ancestor of `widget`. It turns the widget's own origin into
    // window coordinates, so rectangles from different parents can be compared.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

TEST_F(AppTest, WindowHasItsTitleFirstSizeAndTheFieldsInTheirPlaces) {
    EXPECT_EQ(window->windowTitle(), "Morvane Messenger (BETA-Version 1)");
    EXPECT_EQ(window->size(), QSize(550, 500));
    EXPECT_EQ(window->minimumSize(), QSize(550, 500));
    EXPECT_GT(window->maximumWidth(), 550);

    const auto label = [this](QWidget* field) {
        for (QLabel* candidate : window->findChildren<QLabel*>())
            if (candidate->buddy() == field)
                return candidate;
        ADD_FAILURE() << "no label for " << field->objectName().toStdString();
        return static_cast<QLabel*>(nullptr);
    };
    const QRect recipients = InWindow(Recipients(), window);
    const QRect subject = InWindow(Subject(), window);
    const QRect message = InWindow(Message(), window);
    const QRect toolbar =
        InWindow(test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar")), window);
    const QRect send = InWindow(SendButton(), window);
    const QRect reset = InWindow(ResetButton(), window);
    const QRect count = InWindow(RecipientCount(), window);
    const QRect messageLabel = InWindow(label(Message()), window);

    // Labels left of recipient and subject, on their rows.
    for (QWidget* field : {static_cast<QWidget*>(Recipients()), static_cast<QWidget*>(Subject())}) {
        const QRect at = InWindow(label(field), window);
        const QRect fieldAt = InWindow(field, window);
        EXPECT_LE(at.right(), fieldAt.left()) << field->objectName().toStdString();
        EXPECT_TRUE(at.center().y() >= fieldAt.top() && at.center().y() <= fieldAt.bottom());
    }
    EXPECT_LT(recipients.bottom(), subject.top());
    // "Nachricht:" above the message, the count beside it under the fields.
    EXPECT_LT(subject.bottom(), messageLabel.top());
    EXPECT_LE(messageLabel.bottom(), message.top());
    EXPECT_GE(count.left(), messageLabel.right());
    EXPECT_LT(subject.bottom(), count.top());
    // The toolbar at the right of the message, the window's right edge.
    EXPECT_GE(toolbar.left(), message.right());
    EXPECT_GE(toolbar.top(), message.top());
    EXPECT_GE(toolbar.right(), window->width() - 20);
    // The buttons under the message at the bottom left, "Absenden" first.
    EXPECT_GT(send.top(), message.bottom());
    EXPECT_LT(send.right(), reset.left());
    EXPECT_LT(send.left(), 20);
    EXPECT_GT(send.bottom(), window->height() - 20);
    // With their underlined letters.
    EXPECT_EQ(SendButton()->text(), "&Absenden");
    EXPECT_EQ(ResetButton()->text(), Unicode("Rück&setzen"));
    EXPECT_EQ(label(Recipients())->text(), Unicode("Em&pfänger:"));
    EXPECT_EQ(label(Subject())->text(), "&Betreff:");
    EXPECT_EQ(label(Message())->text(), "Nachrich&t:");
}

TEST_F(AppTest, MenusHaveTheirItemsInOrderAndToolButtonsIsGreyed) {
    QStringList titles;
    for (QAction* title : window->menuBar()->actions())
        titles << title->text();
    // The "&" marks the underlined letter, so this also fixes the Alt keys that MenuKeyTest
    // presses.
    EXPECT_EQ(titles, QStringList({"&Mailgruppen", "&Nachrichten", "&Einstellungen", "&Info"}));

    const auto items = [this](int title) {
        QStringList texts;
        // Joining object name and text puts both under one comparison, so a swapped action shows
        // up even when the texts are in order.
        for (QAction* item : window->menuBar()->actions()[title]->menu()->actions())
            texts << item->objectName() + u'=' + item->text();
        return texts;
    };
    EXPECT_EQ(items(0), QStringList{Unicode("manageRecipientsAction=&Empfänger verwalten")});
    EXPECT_EQ(items(1), QStringList{"sentMessagesAction=&Gesendete Nachrichten"});
    // Without a German dictionary the last one says so.
    QStringList settings = items(2);
    // Must be fatal: settings[2] below would be out of range in a shorter list.
    ASSERT_EQ(settings.size(), 3);
    // Only the start is compared, since the text goes on when there is no dictionary.
    EXPECT_TRUE(settings[2].startsWith(Unicode("spellCheckAction=&Rechtschreibprüfung")))
        << settings[2].toStdString();
    // With the variable entry gone, the other two can be compared exactly.
    settings.removeLast();
    EXPECT_EQ(settings, QStringList({"senderProfileAction=&Absender Profil",
                                     "toolButtonsAction=&Toolbuttons anlegen"}));
    EXPECT_EQ(items(3), QStringList{Unicode("aboutAction=Ü&ber...")});
    EXPECT_FALSE(window->toolButtonsAction()->isEnabled());
    EXPECT_TRUE(window->manageRecipientsAction()->isEnabled());
    EXPECT_TRUE(window->sentMessagesAction()->isEnabled());
    EXPECT_TRUE(window->spellCheckAction()->isCheckable());
}

// Opens menus from the keyboard for the test below. The method starts from a known focus, sends
// the key, waits for a popup and closes it again, so that one case cannot see the menu of the case
// before it.
class MenuKeyTest : public AppTest {
  protected:
    // The menu that pops up on the keys, closed again; null when none did.
    QMenu* MenuOpenedBy(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Starts each key from the same text field, so the menu has to open while a field that
        // takes typing has the focus.
        Subject()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // The wait's condition assigns this and tests it in one expression. A popup that is not a
        // QMenu casts to null and the wait goes on, for up to two seconds.
        QMenu* opened = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (opened = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000);
        if (opened) {
            opened->close();
            // The next call takes whichever popup is active, so this one has to be gone before the
            // method returns.
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        }
        return opened;
    }
};

TEST_F(MenuKeyTest, F10AndAltWithTheUnderlinedLetterOpenTheMenus) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
    } cases[] = {
        {Qt::Key_F10, Qt::NoModifier, "mailGroupsMenu"}, {Qt::Key_M, Qt::AltModifier, "mailGroupsMenu"},
        {Qt::Key_N, Qt::AltModifier, "messagesMenu"},    {Qt::Key_E, Qt::AltModifier, "settingsMenu"},
        {Qt::Key_I, Qt::AltModifier, "infoMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = MenuOpenedBy(c.key, c.modifiers);
        // Fatal, because the menu is dereferenced next; the trace names the menu whose key failed.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), c.menu);
    }
}

// Alt with each underlined letter, pressed in whatever has the focus: the
// labels' go to their fields, the buttons' press them; no letter is the
// menus' or another control's, and none is typed on the way.
TEST_F(MenuKeyTest, AltWithEachUnderlinedLetterReachesItsControl) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(test::MnemonicClashes(window), std::vector<QString>{});
    Compose("anna", "Treffen", "Heute");
    const std::pair<Qt::Key, QWidget*> fields[] = {
        {Qt::Key_B, Subject()}, {Qt::Key_T, Message()}, {Qt::Key_P, Recipients()}, {Qt::Key_T, Message()}};
    for (const auto& [key, field] : fields) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(Recipients()->text(), "anna");
    EXPECT_EQ(Subject()->text(), "Treffen");
    EXPECT_EQ(Message()->toPlainText(), "Heute");

    // The buttons are clicked a moment after their key, as the eye can follow.
    test::MessageBoxWatcher boxes(QStringLiteral("Abbrechen"));
    QTest::keyClick(Message(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.seen().size() == 1; }, 2000));
    EXPECT_EQ(boxes.seen()[0].title, "Fehler"); // "Absenden" without a profile
    QTest::keyClick(Message(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.seen().size() == 2; }, 2000));
    EXPECT_EQ(boxes.seen()[1].text, "Alle Eingaben verwerfen?");
    EXPECT_EQ(Message()->toPlainText(), "Heute");
}

TEST_F(AppTest, LabelsNameTheirFieldsForScreenReaders) {
    const struct {
        QWidget* field;
        const char* name;
    } fields[] = {{Recipients(), "Empfänger"}, {Subject(), "Betreff"}, {Message(), "Nachricht"}};
    for (const auto& f : fields) {
        EXPECT_EQ(f.field->accessibleName(), Unicode(f.name));
        EXPECT_EQ(test::FindNamed(window, Unicode(f.name)), f.field);
    }
    EXPECT_EQ(Recipients()->objectName(), "recipientField");
    EXPECT_EQ(Subject()->objectName(), "subjectField");
    EXPECT_EQ(Message()->objectName(), "messageEdit");
    EXPECT_EQ(SendButton()->objectName(), "sendButton");
    EXPECT_EQ(ResetButton()->objectName(), "resetButton");
    EXPECT_EQ(RecipientCount()->objectName(), "recipientCount");
}

// The button follows each edit; blanks count as filled.
TEST_F(AppTest, SendButtonFollowsEveryEdit) {
    EXPECT_FALSE(SendButton()->isEnabled());
    // A blank subject and a lone line break are enough for those two fields, so from here on only
    // the recipients hold the button back.
    test::TypeInto(Subject(), " ");
    test::TypeInto(Message(), "\n");
    Settle();
    EXPECT_FALSE(SendButton()->isEnabled());

    test::TypeInto(Recipients(), "a");
    Settle();
    EXPECT_TRUE(SendButton()->isEnabled());

    QTest::keyClick(Recipients(), Qt::Key_Backspace);
    Settle();
    EXPECT_FALSE(SendButton()->isEnabled());

    test::TypeInto(Recipients(), "Anna");
    Settle();
    EXPECT_TRUE(SendButton()->isEnabled());
    QTest::keyClick(Subject(), Qt::Key_Backspace);
    // Checked without Settle: edits of the subject and the message must reach the button at once,
    // unlike edits of the recipients.
    EXPECT_FALSE(SendButton()->isEnabled());
    test::TypeInto(Subject(), "x");
    EXPECT_TRUE(SendButton()->isEnabled());
    // Selecting everything and deleting it empties the message in a single edit.
    Message()->selectAll();
    QTest::keyClick(Message(), Qt::Key_Delete);
    EXPECT_FALSE(SendButton()->isEnabled());
}

// The count the send would reach, not a count of keys: a burst of edits is
// counted once, when the window runs again, and a mouse over the window
// counts nothing.
TEST_F(AppTest, RecipientsAreCountedOncePerBurstOfEdits) {
    Compose("Anna;Bert", "Hallo", "Text");
    EXPECT_EQ(RecipientCount()->text(), Unicode("2 Empfänger"));
    test::PasteInto(Recipients(), ";Carl;Dora");
    // Not yet: the paste is counted once the window runs again.
    EXPECT_EQ(RecipientCount()->text(), Unicode("2 Empfänger"));
    Settle();
    EXPECT_EQ(RecipientCount()->text(), Unicode("4 Empfänger"));

    RecipientCount()->setText(QStringLiteral("unberührt"));
    QTest::mouseMove(Message(), QPoint(5, 5));
    QTest::mouseMove(Recipients(), QPoint(5, 5));
    Settle();
    EXPECT_EQ(RecipientCount()->text(), QStringLiteral("unberührt"));
}

TEST_F(AppTest, ToolbarInsertionCountsAsAnEditOfTheMessage) {
    test::TypeInto(Recipients(), "Anna");
    test::TypeInto(Subject(), "Hallo");
    Settle();
    // The message is still empty, so the button can only become enabled through the toolbar's
    // insertion.
    EXPECT_FALSE(SendButton()->isEnabled());
    test::Click(test::Find<QAbstractButton>(window, "smileActionButton"));
    Settle();
    // The smiley comes with a blank on either side, also in an empty message.
    EXPECT_EQ(Message()->toPlainText(), " :-) ");
    EXPECT_TRUE(SendButton()->isEnabled());
}

TEST_F(AppTest, TabWalksTheFieldsAndButtonsAndIsTypedInTheMessage) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Compose("a", "b", "c");

    SendButton()->setFocus();
    std::vector<const QWidget*> forward{ResetButton(), test::Find<QPushButton>(window, "previewButton")};
    for (const QWidget* button :
         test::Find<ComposeToolbar>(window, QStringLiteral("composeToolbar"))->buttons())
        forward.push_back(button);
    forward.insert(forward.end(), {Recipients(), Subject(), Message()});
    for (const QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    QTest::keyClick(Message(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Message());
    EXPECT_EQ(Message()->toPlainText(), "c\t");
    QTest::keyClick(Message(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Subject());

    // A disabled "Absenden" is skipped.
    window->clearCompose();
    Settle();
    ASSERT_FALSE(SendButton()->isEnabled());
    ResetButton()->setFocus();
    QTest::keyClick(ResetButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Message());
}

TEST_F(AppTest, InfoBoxNamesVersionAndServer) {
    test::MessageBoxWatcher boxes;
    Compose("a", "b", "c");
    window->aboutAction()->trigger();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Infos");
    // The authors' three lines, then the version and the server of this build.
    EXPECT_EQ(boxes.seen()[0].text.count('\n'), 4);
    EXPECT_EQ(boxes.seen()[0].text.section('\n', 0, 0), "Morvane Messenger (BETA-Version 1)");
    EXPECT_EQ(boxes.seen()[0].text.section('\n', 3, 3), QString("Version ") + kProgramVersion);
    EXPECT_EQ(boxes.seen()[0].text.section('\n', 4),
              "Server: " + ToWidgetText(ServerAddress(BuildMailServer())));
    EXPECT_TRUE(SendButton()->isEnabled());
}

TEST_F(AppTest, CloseBoxClosesEvenWithUnsentTextAndAsksNothing) {
    test::MessageBoxWatcher boxes;
    test::TypeInto(Message(), "unsent");
    EXPECT_FALSE(RequestCloseAndSee());
    EXPECT_TRUE(boxes.seen().empty()) << "closing asked for a confirmation";
}

// The close keys close the window as the close box does, also where no
// window manager provides them; the close still goes through the window's
// own check.
TEST_F(AppTest, CtrlWAndAltF4CloseTheWindowLikeTheCloseBox) {
    const QKeyCombination keys[] = {QKeyCombination(Qt::ControlModifier, Qt::Key_W),
                                    QKeyCombination(Qt::AltModifier, Qt::Key_F4)};
    for (const QKeyCombination key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        test::TypeInto(Message(), "x");
        bool asked = false;
        // Returning false refuses the close, so `asked` shows that the key reached the check and
        // the visible window shows that its answer was obeyed.
        window->setCloseCheck([&asked] {
            asked = true;
            return false;
        });
        QTest::keyClick(Message(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(window->isVisible());
        // The test does not empty the message between the two keys, so only the end of the text is
        // compared.
        EXPECT_TRUE(Message()->toPlainText().endsWith(QLatin1Char('x'))) << "the key was typed";
        // An empty check no longer refuses, so the same key, now pressed in the recipient field,
        // has to close the window.
        window->setCloseCheck({});
        QTest::keyClick(Recipients(), key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible());
        // The second key needs an open window again.
        window->show();
    }
}

TEST_F(AppTest, ProfileIsReadFromTheWorkingFolderAtStart) {
    // Without a file in the folder the profile starts empty.
    EXPECT_EQ(program->profile.userId, "");
    {
        QFile file("qev_config.cfg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Covers what the reader must cope with: blanks around a value are dropped, line ends are
        // not part of it, the last line has no line end, and the byte \xDF arrives unchanged in
        // the signature.
        file.write(" 4711 \r\ngeheim\r\n3\r\nGru\xDF");
    }
    CloseAndStartAgain();
    EXPECT_EQ(program->profile.userId, "4711");
    EXPECT_EQ(program->profile.password, "geheim");
    EXPECT_EQ(program->profile.serverNumber, "3");
    EXPECT_EQ(program->profile.signature, "Gru\xDF");
}

// The count under the fields follows every edit, typed or set, counts as the
// send does (names trimmed, empty entries and repeats left out), tells
// screen readers the same, and over the limit says so while "Absenden"
// stays greyed.
TEST_F(AppTest, RecipientCountFollowsTheFieldAsTheSendCountsIt) {
    QLabel* count = RecipientCount();
    const auto shown = [count] {
        EXPECT_EQ(count->accessibleName(), count->text());
        return count->text();
    };
    EXPECT_EQ(shown(), Unicode("0 Empfänger"));
    test::TypeInto(Subject(), "Betreff");
    test::TypeInto(Message(), "Text");
    test::TypeInto(Recipients(), " Anna ;;Bert; Anna");
    Settle();
    EXPECT_EQ(shown(), Unicode("2 Empfänger"));
    EXPECT_TRUE(SendButton()->isEnabled());

    const auto names = [](int from, int to) {
        Text list;
        for (int i = from; i <= to; ++i)
            list += "Spieler " + std::to_string(i) + ";";
        return list;
    };
    const struct {
        Text recipients;
        const char* shown;
        bool sendable;
    } cases[] = {
        {";; ;", "0 Empfänger", false},
        {names(1, 99), "99 Empfänger", true},
        {names(1, 99) + names(1, 99) + ";;", "99 Empfänger", true},
        {names(1, 100), "100 Empfänger – höchstens 99 erlaubt", false},
        {names(1, 104), "104 Empfänger – höchstens 99 erlaubt", false},
        {"Eisenfaust, Grimbart; L\xFCmmel", "2 Empfänger", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        window->setRecipients(c.recipients);
        Settle();
        EXPECT_EQ(shown(), Unicode(c.shown));
        EXPECT_EQ(SendButton()->isEnabled(), c.sendable);
    }
}

// Ctrl+Return presses "Absenden" from any field, the message too; without a
// profile the send says so.
TEST_F(AppTest, CtrlReturnSendsWhenAbsendenIsEnabled) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    {
        test::MessageBoxWatcher boxes;
        test::TypeInto(Message(), "Text");
        QTest::keyClick(Message(), Qt::Key_Return, Qt::ControlModifier);
        Settle();
        EXPECT_TRUE(boxes.seen().empty()) << "a greyed Absenden sent";
        EXPECT_EQ(Message()->toPlainText(), "Text") << "Ctrl+Return on a greyed Absenden typed a line break";
    }
    Compose("Anna", "Hallo", "");
    const QString typed = Message()->toPlainText();
    test::MessageBoxWatcher boxes;
    QTest::keyClick(Message(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.seen().empty(); }, 2000));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_EQ(Message()->toPlainText(), typed) << "Ctrl+Return typed a line break";
}

// The keys and the button are one action, and go by the recipients as the
// field holds them, even before the burst of edits has been counted.
TEST_F(AppTest, AbsendenKeysAndButtonAreOneActionThatCountsTheFieldFirst) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QSignalSpy sends(window->sendAction(), &QAction::triggered);
    test::MessageBoxWatcher boxes; // no profile: each send says so
    test::TypeInto(Subject(), "Hallo");
    test::TypeInto(Message(), "Text");
    const struct {
        const char* how;
        QString recipients;
        std::function<void()> press;
        int sends;
    } cases[] = {
        {"Ctrl+Return in the subject", "Anna",
         [this] { QTest::keyClick(Subject(), Qt::Key_Return, Qt::ControlModifier); }, 1},
        {"Ctrl+Enter on the keypad in the message", "Anna;Bert",
         [this] { QTest::keyClick(Message(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier); }, 1},
        // A greyed button takes no click: the window counts first.
        {"the button", "Carl",
         [this] {
             Settle();
             test::Click(SendButton());
         },
         1},
        {"Ctrl+Return, a hundred names", QString(),
         [this] { QTest::keyClick(Recipients(), Qt::Key_Return, Qt::ControlModifier); }, 0},
    };
    Text hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += 'n';
        hundred += std::to_string(i);
        hundred += ';';
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The keys are the window's: it is in front again after each box.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->setRecipients("");
        Settle();
        ASSERT_FALSE(SendButton()->isEnabled());
        // Typed or pasted just now: not counted until the window runs again.
        if (c.recipients.isEmpty()) {
            window->setRecipients("Anna");
            Settle();
            ASSERT_TRUE(SendButton()->isEnabled());
            test::PasteInto(Recipients(), ToWidgetText(hundred));
        } else {
            test::TypeInto(Recipients(), c.recipients);
        }
        sends.clear();
        const std::size_t boxesBefore = boxes.seen().size();
        c.press();
        Settle();
        EXPECT_EQ(sends.count(), c.sends);
        EXPECT_EQ(boxes.seen().size(), boxesBefore + static_cast<std::size_t>(c.sends));
    }
    EXPECT_EQ(Subject()->text(), "Hallo");
    EXPECT_EQ(Message()->toPlainText(), "Text") << "a send key typed a line break";
}

// What is composed is one value: every character as typed comes out as it
// went in, a change of any field is told, and setting the value is an edit
// like any other.
TEST_F(AppTest, WhatIsComposedIsOneValueAndItsChangesAreTold) {
    QSignalSpy changed(window, &MainWindow::composedChanged);
    test::TypeInto(Recipients(), "Anna;");
    EXPECT_EQ(changed.count(), 5);
    test::PasteInto(Message(), Unicode("Grüße\nbis\u00A0morgen \xF0\x9F\x97\xA1"));
    const ComposedMessage typed = window->composed();
    EXPECT_EQ(typed.recipients, "Anna;");
    EXPECT_EQ(typed.subject, "");
    EXPECT_EQ(typed.message, Unicode("Grüße\nbis\u00A0morgen \xF0\x9F\x97\xA1"));

    const ComposedMessage set{Unicode("Jörg;Anna"), Unicode("Łukasz €"), Unicode("eins\n\nzwei\u2028drei")};
    changed.clear();
    window->setComposed(set);
    EXPECT_GE(changed.count(), 3);
    const ComposedMessage read = window->composed();
    EXPECT_EQ(read.recipients, set.recipients);
    EXPECT_EQ(read.subject, set.subject);
    EXPECT_EQ(read.message, Unicode("eins\n\nzwei\ndrei"));
    Settle();
    EXPECT_EQ(RecipientCount()->text(), Unicode("2 Empfänger"));
    EXPECT_TRUE(SendButton()->isEnabled());
}

// "Rücksetzen" on empty fields asks nothing; on any text it asks first, and
// only "Verwerfen" empties the fields, ends the follow-up and the draft.
TEST_F(AppTest, ResetAsksBeforeItThrowsAwayText) {
    {
        test::MessageBoxWatcher boxes;
        test::Click(ResetButton());
        EXPECT_TRUE(boxes.seen().empty());
    }
    const QString fields[] = {QStringLiteral("recipientField"), QStringLiteral("subjectField"),
                              QStringLiteral("messageEdit")};
    for (const QString& field : fields) {
        SCOPED_TRACE(field.toStdString());
        // Each round starts with empty fields, since the one before ended with "Verwerfen"; text
        // in this one field must be enough to bring up the question.
        test::TypeInto(test::FindNamed(window, field), "x");
        // Set by hand, so that the test can see the follow-up survive a refusal and end with
        // "Verwerfen".
        program->continued = SentMessageLink{"1", "s", "m"};
        {
            test::MessageBoxWatcher boxes(QStringLiteral("Abbrechen"));
            test::Click(ResetButton());
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].text, "Alle Eingaben verwerfen?");
            EXPECT_EQ(boxes.seen()[0].buttons, QStringList({"Verwerfen", "Abbrechen"}));
        }
        {
            test::MessageBoxWatcher escape; // Escape: the box's default answer
            test::Click(ResetButton());
            ASSERT_EQ(escape.seen().size(), 1u);
        }
        // Checked after both refusals, the button and the default answer: neither may touch the
        // text or the follow-up.
        EXPECT_TRUE(window->composeHasText());
        EXPECT_TRUE(program->continued.has_value());
        {
            test::MessageBoxWatcher boxes(QStringLiteral("Verwerfen"));
            test::Click(ResetButton());
            ASSERT_EQ(boxes.seen().size(), 1u);
        }
        EXPECT_FALSE(window->composeHasText());
        EXPECT_FALSE(program->continued.has_value());
        EXPECT_FALSE(SendButton()->isEnabled());
    }
}

// A draft restored at start-up goes with "Verwerfen", also from the disk.
class ResetDraftTest : public AppTest {
  protected:
    // Writes the draft before the program starts, so that start-up finds it and fills the fields.
    void PrepareFolder() override {
        ASSERT_TRUE(SaveDraft(std::string(kDraftFileName), {"Anna", "Hallo", "Text"}).ok);
    }
};

TEST_F(ResetDraftTest, VerwerfenRemovesTheDraft) {
    // Shows that the draft was really restored; otherwise the empty fields below would prove
    // nothing.
    ASSERT_EQ(Recipients()->text(), "Anna");
    test::MessageBoxWatcher boxes(QStringLiteral("Verwerfen"));
    test::Click(ResetButton());
    EXPECT_FALSE(window->composeHasText());
    // The file may go after the click has returned, so its removal is waited for, up to five
    // seconds.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !QFile::exists(QString::fromLatin1(kDraftFileName.data())); }, 5000));
}

// Nicknames handed back by a dialog go in at the caret (over the selection
// kept while the dialog had the focus), each followed by ";", with a ";"
// before them where the field is neither empty nor ends with one, as one
// undo step.
TEST_F(AppTest, NicknamesGoInAtTheCaretAsOneUndoStep) {
    // In "x;weg;" the selection covers "weg": the text before it ends with ";", so none is added,
    // and the old ";" stays behind, giving "x;anna;;". A blank after the ";" counts as other text,
    // so "x; " does get one more.
    const struct {
        const char* before;
        int caret;
        int selected;
        std::vector<Text> nicknames;
        const char* after;
    } cases[] = {
        {"", 0, 0, {"anna", "bo"}, "anna;bo;"}, {"x", 1, 0, {"anna"}, "x;anna;"},
        {"x;", 2, 0, {"anna"}, "x;anna;"},      {"x; ", 3, 0, {"anna"}, "x; ;anna;"},
        {"x;weg;", 2, 3, {"anna"}, "x;anna;;"}, {"x", 1, 0, {}, "x"},
        {"", 0, 0, {"L\xFCmmel"}, "Lümmel;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Recipients()->setText(Unicode(c.before)); // and no undo history
        Recipients()->setSelection(c.caret, c.selected);
        if (c.selected == 0)
            Recipients()->setCursorPosition(c.caret);
        // Takes the focus away as a dialog would; caret and selection must still hold when the
        // names arrive.
        Subject()->setFocus();
        window->insertRecipients(c.nicknames);
        EXPECT_EQ(Recipients()->text(), Unicode(c.after));
        // No names means no edit, so there is no step to undo.
        if (c.nicknames.empty())
            continue;
        // A single undo must bring back the whole earlier text, also where two names and a
        // replaced selection went in.
        Recipients()->undo();
        EXPECT_EQ(Recipients()->text(), Unicode(c.before));
    }
}

// After a send the keyboard focus is in the message, never on "Absenden",
// where a space or Return would send the message to everyone again.
TEST_F(FocusAfterSendTest, TheFocusGoesBackToTheMessage) {
    test_support::ScriptedHttpServer server([](int) {
        return test_support::ScriptedReply{
            {test_support::ContentLengthReply("OK\r\nNachricht erfolgreich versendet")}};
    });
    SendTo(server.Port());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Compose("Anna;Bert", "Hallo", "Text");
    {
        test::MessageBoxWatcher boxes;
        PressSend();
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    ASSERT_EQ(server.Requests().size(), 2u);
    // The window in front again, as once the box is gone.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), Message());
    test::MessageBoxWatcher boxes;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    Settle();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(server.Requests().size(), 2u) << "the space sent it again";
    EXPECT_EQ(Message()->toPlainText(), "Text ");
}

// What "Gesendete Nachrichten" hands back goes into the fields: the rest
// into the recipients with the message to continue, or an old message's
// subject and text in place of the ones typed.
TEST_F(AppTest, SentMessagesChoiceComesIntoTheFields) {
    Compose("Anna", "Alt", "alter Text");
    const SentMessageLink link{"20240101-1", "Treffen", "Heute\r\nam Tor"};
    SentMessagesChoice rest;
    rest.kind = SentMessagesChoice::Kind::EnterRest;
    rest.recipients = "bo;L\xFCmmel;cy";
    rest.link = link;
    program->takeSentMessagesChoice(rest);
    EXPECT_EQ(Recipients()->text(), Unicode("bo;Lümmel;cy"));
    EXPECT_EQ(RecipientCount()->text(), Unicode("3 Empfänger"));
    // On the disk at once: a kill right after it finds the rest, never the
    // recipients typed before.
    {
        // Closed again: Windows replaces no file that is open, and the next
        // steps save the draft anew.
        QFile draft(QStringLiteral("draft.txt"));
        ASSERT_TRUE(draft.open(QIODevice::ReadOnly));
        EXPECT_EQ(draft.readAll(), QByteArray("bo;L\xC3\xBCmmel;cy\r\nAlt\r\nalter Text"));
    }
    EXPECT_EQ(program->continued, link);
    EXPECT_EQ(Subject()->text(), "Alt");

    // An old message without a number: its rest stands on its own.
    rest.link.first.clear();
    program->takeSentMessagesChoice(rest);
    EXPECT_FALSE(program->continued.has_value());

    program->continued = link;
    SentMessagesChoice asNew;
    asNew.kind = SentMessagesChoice::Kind::AsNewMessage;
    asNew.subject = "Treffen";
    asNew.message = "Heute\r\nam Tor";
    program->takeSentMessagesChoice(asNew);
    EXPECT_EQ(Subject()->text(), "Treffen");
    EXPECT_EQ(Message()->toPlainText(), "Heute\nam Tor");
    EXPECT_EQ(Recipients()->text(), Unicode("bo;Lümmel;cy"));
    EXPECT_TRUE(SendButton()->isEnabled());

    program->takeSentMessagesChoice(SentMessagesChoice{});
    EXPECT_EQ(Subject()->text(), "Treffen");
    EXPECT_EQ(program->continued, link);
}

} // namespace
} // namespace morvane
