// A file changed on disk while its dialog is open: the first "OK." does not
// overwrite it silently but says so and keeps the dialog open; the second
// one overwrites it, since the user was told.
#include "dialog_test_support.h"

#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"

#include <filesystem>

namespace morvane {
namespace {

using test::ClickControl;
using test::MessageBoxWatcher;
using test::Script;

// Created differs from Rewritten in the start: there is no file when the dialog opens, and one
// appears while it is open.
enum class Change { None, SameBytes, Rewritten, Removed, Created };

struct ChangeCase {
    const char* name;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// What each dialog works on: its file, what is there at first, how to run
// it, what its "OK." writes, and what shows that it still holds its rows.
struct DialogUnderTest {
    const char* file;
    const char* before;
    int okButton;
    std::function<void()> run;
    std::string saved;
    std::function<void()> expectStillShown;
};

// It lives at file scope because the run function in DialogUnderTest is called after Profile() has
// returned, and the dialog takes the profile by reference.
SenderProfile profile; // the profile dialog's, for the length of one test

DialogUnderTest MailGroups() {
    return {"mailgroup.cfg",
            test::kExampleFile,
            kMailGroupOkButton,
            [] { RunMailGroupDialog(); },
            "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n",
            [] { EXPECT_EQ(test::TableRows(kGroupTable), test::kExampleRows); }};
}

DialogUnderTest Profile() {
    return {"qev_config.cfg",
            "4711\r\ngeheim\r\n3\r\nGru\xDF",
            kProfileOkButton,
            [] {
                // Set afresh on each run, so no test sees what an earlier one left. The values are
                // the same as the bytes in "before", line by line.
                profile = {"4711", "geheim", "3", "Gru\xDF"};
                test::RunProfileDialogOverFile(profile);
            },
            "4711\r\ngeheim\r\n3\r\nGru\xDF",
            [] { EXPECT_EQ(GetText(kUserIdField), "4711"); }};
}

// The bool picks the dialog: true for the mail groups, false for the profile.
class ChangedFileTest : public test::DialogTest,
                        public ::testing::WithParamInterface<std::tuple<ChangeCase, bool>> {};

TEST_P(ChangedFileTest, FirstOkTellsSecondOkOverwrites) {
    const auto& [c, mailGroups] = GetParam();
    const DialogUnderTest dialog = mailGroups ? MailGroups() : Profile();
    if (c.change != Change::Created)
        test::WriteBytes(dialog.file, dialog.before);
    const std::string changed = "von Hand\r\ngeschrieben\r\n";

    MessageBoxWatcher boxes;
    // What counts is the content, not the act of writing: the same bytes written again must bring
    // no box, just like an untouched file.
    const bool warned = c.change != Change::None && c.change != Change::SameBytes;
    // The steps capture the locals by reference. That holds because they run inside dialog.run(),
    // before this function returns.
    std::vector<std::function<void()>> steps = {
        [&] {
            switch (c.change) {
            case Change::None:
                break;
            case Change::SameBytes:
                test::WriteBytes(dialog.file, dialog.before);
                break;
            case Change::Rewritten:
            case Change::Created:
                test::WriteBytes(dialog.file, changed);
                break;
            case Change::Removed:
                std::filesystem::remove(dialog.file);
                break;
            }
            // The change and the click share one step, so the file changes after the dialog has
            // opened and before its "OK." is handled.
            ClickControl(dialog.okButton);
        },
    };
    // Without a warning the first "OK." closes the dialog, and a second step would have nothing
    // left to click.
    if (warned) {
        steps.push_back([&] {
            // A failed ASSERT leaves only this lambda. Script checks for fatal failures after each
            // step and then asks the open dialog to close.
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler");
            EXPECT_TRUE(boxes.seen()[0].text.contains(dialog.file));
            EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8("geändert")));
            // Nothing written, the dialog still open with what it holds.
            if (c.change == Change::Removed) {
                EXPECT_FALSE(test::FileExists(dialog.file));
            } else {
                EXPECT_EQ(test::ReadBytes(dialog.file), changed);
            }
            // With no file at the start, the mail group table opened empty and must stay so, not
            // take up the new file's lines. The profile dialog shows the profile it was handed, so
            // it still holds 4711.
            if (c.change == Change::Created && mailGroups) {
                EXPECT_TRUE(test::TableRows(kGroupTable).empty());
            } else {
                dialog.expectStillShown();
            }
            ClickControl(dialog.okButton);
        });
    }
    Script script(std::move(steps));
    dialog.run();
    EXPECT_TRUE(script.Done());
    // One box at most: the second "OK." must not warn again about the change already reported.
    EXPECT_EQ(boxes.seen().size(), warned ? 1u : 0u);
    // An empty group table overwrites the created file with nothing, hence the empty string. In
    // the other cases the rows or the profile held by the dialog are written.
    EXPECT_EQ(test::ReadBytes(dialog.file), c.change == Change::Created && mailGroups ? "" : dialog.saved);
}

// Five changes times two dialogs give ten tests, with names such as RewrittenMailGroups and
// RemovedProfile.
INSTANTIATE_TEST_SUITE_P(Changes, ChangedFileTest,
                         ::testing::Combine(::testing::Values(ChangeCase{"Untouched", Change::None},
                                                              ChangeCase{"SameBytesWrittenAgain",
                                                                         Change::SameBytes},
                                                              ChangeCase{"Rewritten", Change::Rewritten},
                                                              ChangeCase{"Removed", Change::Removed},
                                                              ChangeCase{"Created", Change::Created}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "MailGroups" : "Profile");
                         });

using ChangedAgainTest = test::DialogTest;

// Once told, the user is told again if the file changes once more.
TEST_F(ChangedAgainTest, AFileChangedAgainAfterTheWarningIsReportedAgain) {
    // The course is: the first "OK." meets "eins" and brings box one, the second meets "zwei" and
    // brings box two, the third finds the file as last reported and overwrites it. A warning
    // therefore covers only the content it was given for, not later changes.
    test::WriteBytes("mailgroup.cfg", test::kExampleFile);
    MessageBoxWatcher boxes;
    Script script({
        [] {
            test::WriteBytes("mailgroup.cfg", "eins\r\n");
            ClickControl(kMailGroupOkButton);
        },
        [] {
            test::WriteBytes("mailgroup.cfg", "zwei\r\n");
            ClickControl(kMailGroupOkButton);
        },
        [] {
            // Proves that the second "OK." wrote nothing, before the third one is clicked.
            EXPECT_EQ(test::ReadBytes("mailgroup.cfg"), "zwei\r\n");
            ClickControl(kMailGroupOkButton);
        },
    });
    RunMailGroupDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(test::ReadBytes("mailgroup.cfg"),
              "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n");
}

} // namespace
} // namespace morvane
