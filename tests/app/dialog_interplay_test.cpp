// The real main window with the real dialogs: a modal dialog keeps the main
// window still, its result comes back into the main window's fields, and a
// table dialog's size is there again the next time.
#include "app_test.h"

#include "storage/settings_file.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;
using test::WhenShown;

class DialogInterplayTest : public AppTest {
  protected:
    void WriteMailGroups(const QByteArray& bytes) {
        QFile groups("mailgroup.cfg");
        ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
        groups.write(bytes);
    }
};

// Everything the main window offers is pressed while the profile dialog is
// open; only the dialog's own "OK." has an effect.
TEST_F(DialogInterplayTest, MainWindowIsStillWhileTheProfileDialogRuns) {
    Compose("Anna", "Hallo", "Text");
    program->profile = {"4711", "geheim", "1", ""};
    test::MessageBoxWatcher boxes;
    bool dialogWasOpen = false;
    WhenShown<QDialog>([&](QDialog* dialog) {
        dialogWasOpen = true;
        test::ClickThroughTheWindowSystem(SendButton());
        test::ClickThroughTheWindowSystem(ResetButton());
        // The close box cannot be reached either: the dialog blocks the
        // whole application, which the window system enforces.
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        auto* userId = test::Find<QLineEdit>(dialog, QStringLiteral("userIdField"));
        userId->setText(QStringLiteral("815"));
        test::Click(test::FindButton(dialog, QStringLiteral("OK.")));
    });
    window->senderProfileAction()->trigger();

    EXPECT_TRUE(dialogWasOpen);
    EXPECT_TRUE(boxes.seen().empty()); // no send, no reset question
    EXPECT_EQ(Message()->toPlainText(), "Text");
    EXPECT_EQ(Recipients()->text(), "Anna");
    EXPECT_EQ(program->profile.userId, "815");
    QFile saved("qev_config.cfg");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "815\r\ngeheim\r\n1\r\n");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(SendButton()->isEnabled());
}

TEST_F(DialogInterplayTest, CircularLetterFillsTheRecipientsAndEnablesSending) {
    WriteMailGroups("anna\r\nWolf\r\n\r\n bo \r\nWolf\r\n\r\n");
    test::TypeInto(Subject(), "Treffen");
    test::TypeInto(Message(), "Heute");
    Settle();
    ASSERT_FALSE(SendButton()->isEnabled());

    WhenShown<QDialog>(
        [](QDialog* dialog) { test::Click(test::FindButton(dialog, QStringLiteral("Rundschreiben"))); });
    window->manageRecipientsAction()->trigger();

    EXPECT_EQ(Recipients()->text(), "anna;bo;");
    EXPECT_TRUE(SendButton()->isEnabled());
    // One step back takes the whole insertion out again.
    Recipients()->undo();
    EXPECT_EQ(Recipients()->text(), "");
}

// The mail group dialog opens with the size it was left with, also after a
// new start, and still over the middle of the window.
TEST_F(DialogInterplayTest, MailGroupDialogKeepsItsSize) {
    QSize left;
    WhenShown<QDialog>([&left](QDialog* dialog) {
        dialog->resize(dialog->width() + 150, dialog->height() + 120);
        left = dialog->size();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->manageRecipientsAction()->trigger();
    EXPECT_FALSE(LoadSettings().settings.mailGroupDialogGeometry.isEmpty());

    CloseAndStartAgain();
    window->move(70, 50);
    QRect opened;
    WhenShown<QDialog>([&opened](QDialog* dialog) {
        opened = dialog->geometry();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->manageRecipientsAction()->trigger();
    EXPECT_EQ(opened.size(), left);
    QRect centred(QPoint(), opened.size());
    centred.moveCenter(window->geometry().center());
    // Qt keeps a dialog on its screen (on Windows with its frame): one
    // larger than the screen's room beside the window cannot be centred.
    if (!window->screen()->availableGeometry().contains(centred.adjusted(-8, -31, 8, 8)))
        GTEST_SKIP() << "the dialog does not fit the screen over the window's middle";
    EXPECT_EQ(opened.center(), window->geometry().center());
}

} // namespace
} // namespace morvane
