#include "app_test.h"

#include "app/version.h"
#include "mail/mail_server.h"
#include "widgets/cp1252.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;
using test::Unicode;

// The first size is also the smallest; the window grows from there.
TEST_F(AppTest, WindowHasItsTitleFirstSizeAndControlsWhereTheyBelong) {
    QWidget* window = WindowWidget(kMainWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Morvane Messenger (BETA-Version 1)");
    EXPECT_EQ(window->size(), QSize(550, 500));
    EXPECT_EQ(window->minimumSize(), QSize(550, 500));
    EXPECT_GT(window->maximumWidth(), 550);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->windowIcon().availableSizes().value(0), QSize(32, 32)); // the program's icon

    const int m = MenuBarHeight(kMainWindow);
    EXPECT_GT(m, 0);
    struct Placement {
        int control;
        QRect where; // in the client area below the menu bar
    };
    const Placement placements[] = {
        {kRecipientField, {100, 0, 460, 20}}, {kRecipientLabel, {0, 5, 100, 15}},
        {kSubjectField, {100, 20, 460, 20}},  {kSubjectLabel, {0, 25, 100, 15}},
        {kMessageLabel, {0, 45, 100, 15}},    {kMessageArea, {0, 60, 500, 400}},
        {kSendButton, {0, 480 - m, 80, 20}},  {kResetButton, {90, 480 - m, 80, 20}},
        {kToolbarPanel, {500, 40, 50, 400}},
    };
    for (const auto& p : placements) {
        QWidget* control = ControlWidget(p.control);
        ASSERT_NE(control, nullptr) << p.control;
        EXPECT_EQ(control->geometry(), p.where) << p.control;
    }
    // The buttons' lower edges lie on the window's bottom edge.
    const QPoint sendBottom = ControlWidget(kSendButton)->mapTo(window, QPoint(0, 20));
    EXPECT_EQ(sendBottom.y(), 500);
    EXPECT_EQ(GetText(kRecipientLabel), "Empf\xE4nger:");
    EXPECT_EQ(GetText(kResetButton), "R\xFC"
                                     "cksetzen");
}

TEST_F(AppTest, MenuHasItsItemsAndToolButtonsIsGreyed) {
    auto* bar = WindowWidget(kMainWindow)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Mailgruppen", "Nachrichten", "Einstellungen", "Info"}));

    EXPECT_EQ(MenuAction(kManageRecipientsCommand)->text(), Unicode("Empfänger verwalten"));
    EXPECT_EQ(MenuAction(kSentMessagesCommand)->text(), "Gesendete Nachrichten");
    EXPECT_EQ(bar->actions()[1]->menu()->actions(), QList<QAction*>{MenuAction(kSentMessagesCommand)});
    EXPECT_EQ(MenuAction(kSenderProfileCommand)->text(), "Absender Profil");
    EXPECT_EQ(MenuAction(kToolButtonsCommand)->text(), "Toolbuttons anlegen");
    EXPECT_EQ(MenuAction(kAboutCommand)->text(), Unicode("Über..."));
    EXPECT_TRUE(IsMenuItemEnabled(kManageRecipientsCommand));
    EXPECT_TRUE(IsMenuItemEnabled(kSentMessagesCommand));
    EXPECT_FALSE(IsMenuItemEnabled(kToolButtonsCommand));
    // A greyed item cannot be chosen.
    MenuAction(kToolButtonsCommand)->trigger();
    for (const Event& e : test::DrainEvents())
        EXPECT_NE(e.number, kToolButtonsCommand);
}

TEST_F(AppTest, LabelsNameTheirFields) {
    EXPECT_EQ(qobject_cast<QLabel*>(ControlWidget(kRecipientLabel))->buddy(), ControlWidget(kRecipientField));
    EXPECT_EQ(qobject_cast<QLabel*>(ControlWidget(kSubjectLabel))->buddy(), ControlWidget(kSubjectField));
    EXPECT_EQ(qobject_cast<QLabel*>(ControlWidget(kMessageLabel))->buddy(), ControlWidget(kMessageArea));
}

// The button follows each edit at once; blanks count as filled.
TEST_F(AppTest, SendButtonFollowsEveryEdit) {
    EXPECT_FALSE(IsControlEnabled(kSendButton));
    test::TypeInto(kSubjectField, " ");
    test::TypeInto(kMessageArea, "\n");
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(IsControlEnabled(kSendButton));

    test::TypeInto(kRecipientField, "a");
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(IsControlEnabled(kSendButton));

    QTest::keyClick(ControlWidget(kRecipientField), Qt::Key_Backspace);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(IsControlEnabled(kSendButton));

    test::TypeInto(kRecipientField, "Anna");
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(IsControlEnabled(kSendButton));

    test::ClickControl(kResetButton);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetText(kRecipientField), "");
    EXPECT_EQ(GetText(kSubjectField), "");
    EXPECT_EQ(GetText(kMessageArea), "");
    EXPECT_FALSE(IsControlEnabled(kSendButton));
}

TEST_F(AppTest, ToolbarInsertionCountsAsAnEditOfTheMessage) {
    test::TypeInto(kRecipientField, "Anna");
    test::TypeInto(kSubjectField, "Hallo");
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(IsControlEnabled(kSendButton));
    QTest::mouseClick(ToolbarButton(kSmileCommand), Qt::LeftButton);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetText(kMessageArea), " :-) ");
    EXPECT_TRUE(IsControlEnabled(kSendButton));
}

TEST_F(AppTest, TabWalksTheFieldsAndButtonsAndIsTypedInTheMessage) {
    QWidget* window = WindowWidget(kMainWindow);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    test::TypeInto(kRecipientField, "a");
    test::TypeInto(kSubjectField, "b");
    test::TypeInto(kMessageArea, "c");
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(IsControlEnabled(kSendButton));

    ControlWidget(kSendButton)->setFocus();
    const int forward[] = {kResetButton, kRecipientField, kSubjectField, kMessageArea};
    for (int expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ControlWidget(expected)) << expected;
    }
    QTest::keyClick(ControlWidget(kMessageArea), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(kMessageArea));
    EXPECT_EQ(GetText(kMessageArea), "c\t");
    QTest::keyClick(ControlWidget(kMessageArea), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(kSubjectField));

    // A disabled "Absenden" is skipped.
    ResetCompose();
    ApplySendButtonRule();
    ControlWidget(kResetButton)->setFocus();
    QTest::keyClick(ControlWidget(kResetButton), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(kMessageArea));
}

TEST_F(AppTest, InfoBoxShowsAndTheLoopGoesOn) {
    test::MessageBoxWatcher boxes;
    test::TypeInto(kRecipientField, "a");
    test::TypeInto(kSubjectField, "b");
    test::TypeInto(kMessageArea, "c");
    Command(kAboutCommand);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Infos");
    // The authors' three lines, then the version and the server of this build.
    EXPECT_EQ(boxes.seen()[0].text.count('\n'), 4);
    EXPECT_EQ(boxes.seen()[0].text.section('\n', 3, 3), QString("Version ") + kProgramVersion);
    EXPECT_EQ(boxes.seen()[0].text.section('\n', 4),
              "Server: " + FromCp1252(ServerAddress(BuildMailServer())));
    EXPECT_TRUE(IsControlEnabled(kSendButton)); // the rule ran after the box
}

TEST_F(AppTest, CloseRequestEndsTheLoopEvenWithUnsentText) {
    test::MessageBoxWatcher boxes;
    test::TypeInto(kMessageArea, "unsent");
    ASSERT_TRUE(Pump());
    test::RequestClose(kMainWindow);
    EXPECT_FALSE(Pump());
    test::RunLater([] { test::RequestClose(kMainWindow); });
    {
        test::HangGuard guard(10'000, "the main loop did not end on a close request");
        RunMainLoop(program);
    }
    EXPECT_TRUE(boxes.seen().empty()) << "closing asked for a confirmation";
}

TEST_F(AppTest, ProfileIsReadFromTheWorkingFolderAtStart) {
    EXPECT_EQ(program.profile.userId, "");
    EXPECT_EQ(program.profile.serverNumber, "");
    CloseWindow(kMainWindow);
    {
        QFile file("qev_config.cfg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(" 4711 \r\ngeheim\r\n3\r\nGru\xDF");
    }
    Program loaded;
    ASSERT_TRUE(StartProgram(loaded));
    EXPECT_EQ(loaded.profile.userId, "4711");
    EXPECT_EQ(loaded.profile.password, "geheim");
    EXPECT_EQ(loaded.profile.serverNumber, "3");
    EXPECT_EQ(loaded.profile.signature, "Gru\xDF");
}

// The count under the fields follows every edit, typed or set, counts as the
// send does (names trimmed, empty entries and repeats left out), tells
// screen readers the same, and over the limit says so while "Absenden"
// stays greyed.
TEST_F(AppTest, RecipientCountFollowsTheFieldAsTheSendCountsIt) {
    const auto shown = [] {
        const QString text = FromCp1252(GetText(kRecipientCountLabel));
        EXPECT_EQ(ControlWidget(kRecipientCountLabel)->accessibleName(), text);
        return text;
    };
    EXPECT_EQ(shown(), QString::fromUtf8("0 Empfänger"));
    test::TypeInto(kSubjectField, "Betreff");
    test::TypeInto(kMessageArea, "Text");
    test::TypeInto(kRecipientField, " Anna ;;Bert; Anna");
    ASSERT_TRUE(Pump());
    EXPECT_EQ(shown(), QString::fromUtf8("2 Empfänger"));
    EXPECT_TRUE(IsControlEnabled(kSendButton));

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
        SetText(kRecipientField, c.recipients);
        ASSERT_TRUE(Pump());
        EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
        EXPECT_EQ(IsControlEnabled(kSendButton), c.sendable);
    }
}

} // namespace
} // namespace morvane
