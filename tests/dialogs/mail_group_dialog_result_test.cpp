// What RunMailGroupDialog reports: whether it ended with "OK.", so that the
// caller may read the mail group file again.
#include "dialog_test_support.h"

#include "dialogs/mail_group_dialog.h"

#include <filesystem>

namespace morvane {
namespace {

using test::Script;

constexpr const char* kFile = "mailgroup.cfg";

struct EndingCase {
    const char* name;
    // Zero can stand for the close request because the step tests the number for being nonzero
    // before it clicks.
    int button; // 0: a close request for the dialog
    bool saved;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class MailGroupDialogResultTest : public test::DialogTest,
                                  public ::testing::WithParamInterface<EndingCase> {};

TEST_P(MailGroupDialogResultTest, IsTrueOnlyWhenOkEndedIt) {
    const EndingCase& c = GetParam();
    test::WriteBytes(kFile, test::kExampleFile);
    // Has to exist before RunMailGroupDialog(), which does not return until a step has ended the
    // dialog.
    Script script({
        [&c] {
            if (c.button)
                test::ClickControl(c.button);
            else
                test::RequestClose(kMailGroupDialog);
        },
    });
    EXPECT_EQ(RunMailGroupDialog(), c.saved);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kMailGroupDialog));
}

// The last two buttons end the dialog as well, but no row was changed here, so they report false
// like "Abbruch".
INSTANTIATE_TEST_SUITE_P(Endings, MailGroupDialogResultTest,
                         ::testing::Values(EndingCase{"Ok", kMailGroupOkButton, true},
                                           EndingCase{"Cancel", kMailGroupCancelButton, false},
                                           EndingCase{"CloseRequest", 0, false},
                                           EndingCase{"UseSender", kUseSenderButton, false},
                                           EndingCase{"Circular", kCircularButton, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupDialogResultTest, IsFalseWhenTheSaveFailedAndTheUserGaveUp) {
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directory(kFile);
    // Takes the box that reports the failed save, which would otherwise block the script.
    test::MessageBoxWatcher boxes;
    // The first click fails and leaves the dialog open; without that the second step would never
    // run and Done() would be false.
    Script script({
        [] { test::ClickControl(kMailGroupOkButton); },
        [] { test::ClickControl(kMailGroupCancelButton); },
    });
    EXPECT_FALSE(RunMailGroupDialog());
    EXPECT_TRUE(script.Done());
    // The box for the failure and no other: with no row changed, giving up asks nothing.
    EXPECT_EQ(boxes.seen().size(), 1u);
}

} // namespace
} // namespace morvane
