// While a dialog is open, its loop takes the main window's events and drops
// them: "Absenden", the menu and the close box do nothing, then or later.
#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"

#include <QAction>

namespace morvane {
namespace {

using test::ClickControl;
using test::Script;

enum class Dialog { Profile, MailGroups, EntryEditor };

const char* NameOf(Dialog dialog) {
    switch (dialog) {
    case Dialog::Profile:
        return "Profile";
    case Dialog::MailGroups:
        return "MailGroups";
    case Dialog::EntryEditor:
        return "EntryEditor";
    }
    return "";
}

// GoogleTest finds this by argument lookup and prints the parameter by name in its messages;
// without it an enum shows up as a bare number.
void PrintTo(Dialog dialog, std::ostream* out) {
    *out << NameOf(dialog);
}

class BlockedMainWindowTest : public test::DialogTest, public ::testing::WithParamInterface<Dialog> {};

// One step that does everything a user could do to the main window: fill the field, press the
// button, pick the menu item, close. It must run while a dialog is open, so the tests pass it to
// Script instead of calling it.
void UseMainWindow() {
    SetText(kRecipientField, "anna");
    ClickControl(kSendButton);
    MenuAction(kManageRecipientsCommand)->trigger();
    test::RequestClose(kMainWindow);
}

TEST_P(BlockedMainWindowTest, DropsTheMainWindowsActions) {
    SenderProfile profile;
    std::vector<std::function<void()>> steps;
    int dialog = 0;
    int cancel = 0;
    switch (GetParam()) {
    case Dialog::Profile:
        dialog = kProfileDialog;
        cancel = kProfileCancelButton;
        break;
    case Dialog::MailGroups:
        dialog = kMailGroupDialog;
        cancel = kMailGroupCancelButton;
        break;
    case Dialog::EntryEditor:
        dialog = kEntryEditorDialog;
        cancel = kEntryCancelButton;
        // The entry editor opens from the mail group dialog, so it needs one step more at the
        // start, and a second cancel at the end.
        steps.push_back([] { ClickControl(kNewEntryButton); });
        break;
    }
    steps.push_back(UseMainWindow);
    // Script starts a step only once the queue has been emptied, so here the dialog's loop has
    // already taken all that UseMainWindow caused. Both windows must still be open.
    steps.push_back([dialog, cancel] {
        EXPECT_TRUE(IsWindowOpen(dialog));
        EXPECT_TRUE(IsWindowOpen(kMainWindow));
        ClickControl(cancel);
    });
    // Cancelling the editor leaves the mail group dialog open underneath, and RunMailGroupDialog
    // returns only when that is closed too.
    if (GetParam() == Dialog::EntryEditor)
        steps.push_back([] { ClickControl(kMailGroupCancelButton); });

    Script script(std::move(steps));
    if (GetParam() == Dialog::Profile)
        test::RunProfileDialogOverFile(profile);
    else
        RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(dialog));
    EXPECT_TRUE(IsWindowOpen(kMainWindow));
    // The streamed text is evaluated only when the expectation fails, so left.front() is never
    // reached on an empty vector.
    const std::vector<Event> left = test::QueuedMainWindowActions();
    EXPECT_TRUE(left.empty()) << left.size() << " main window events left, first kind "
                              << static_cast<int>(left.front().kind);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BlockedMainWindowTest,
                         ::testing::Values(Dialog::Profile, Dialog::MailGroups, Dialog::EntryEditor),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

} // namespace
} // namespace morvane
