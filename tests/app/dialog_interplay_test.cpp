// The real main window while a dialog runs: the dialog's loop takes every
// event and drops those of the main window, and the main loop goes on after.
#include "app_test.h"

#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;
using test::RunLater;

class DialogInterplayTest : public AppTest {
  protected:
    void ComposeEverything() {
        test::TypeInto(kRecipientField, "Anna");
        test::TypeInto(kSubjectField, "Hallo");
        test::TypeInto(kMessageArea, "Text");
        ASSERT_TRUE(Pump());
        ASSERT_TRUE(IsControlEnabled(kSendButton));
    }
};

// Everything the main window offers is pressed while the profile dialog is
// open; only the dialog's own "OK." has an effect.
TEST_F(DialogInterplayTest, MainWindowIsInertWhileTheProfileDialogRuns) {
    ComposeEverything();
    program.profile = {"4711", "geheim", "1", ""};
    test::MessageBoxWatcher boxes;
    bool dialogWasOpen = false;
    RunLater([&] {
        dialogWasOpen = IsWindowOpen(kProfileDialog);
        test::ClickControl(kSendButton);
        MenuAction(kManageRecipientsCommand)->trigger();
        MenuAction(kAboutCommand)->trigger();
        QTest::mouseClick(ToolbarButton(kBoldCommand), Qt::LeftButton);
        test::ClickControl(kResetButton);
        test::RequestClose(kMainWindow);
        RunLater([] {
            SetText(kUserIdField, "815");
            test::ClickControl(kProfileOkButton);
        });
    });
    Command(kSenderProfileCommand);

    EXPECT_TRUE(dialogWasOpen);
    EXPECT_FALSE(IsWindowOpen(kProfileDialog));
    EXPECT_TRUE(boxes.seen().empty()); // no send, no info box
    EXPECT_EQ(GetText(kMessageArea), "Text");
    EXPECT_EQ(GetText(kRecipientField), "Anna");
    EXPECT_EQ(program.profile.userId, "815");
    QFile saved("qev_config.cfg");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "815\r\ngeheim\r\n1\r\n");
    // The loop goes on; the dropped close request did not end it.
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(IsWindowOpen(kMainWindow));
    EXPECT_TRUE(IsControlEnabled(kSendButton));

    // The next "Absenden" after the dialog does send (and fails: no server).
    program.server = {"127.0.0.", "", "www.morvane.example", 1, std::chrono::milliseconds(500)};
    test::ClickControl(kSendButton);
    ASSERT_TRUE(Pump());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Der Server kann zur Zeit nicht angesprochen werden.");
}

TEST_F(DialogInterplayTest, CircularLetterFillsTheRecipientsAndEnablesSending) {
    QFile groups("mailgroup.cfg");
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    groups.write("anna\r\nWolf\r\n\r\n bo \r\nWolf\r\n\r\n");
    groups.close();
    test::TypeInto(kSubjectField, "Treffen");
    test::TypeInto(kMessageArea, "Heute");
    ASSERT_TRUE(Pump());
    ASSERT_FALSE(IsControlEnabled(kSendButton));

    RunLater([] { test::ClickControl(kCircularButton); });
    Command(kManageRecipientsCommand);

    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
    EXPECT_EQ(GetText(kRecipientField), "anna;bo;");
    EXPECT_TRUE(IsControlEnabled(kSendButton)); // the rule ran after the dialog
}

} // namespace
} // namespace morvane
