// The settings file seen from the running program: settings.cfg taken over
// once, a settings file that is refused and then left alone for the run,
// and a save that fails told of once.
#include "app_test.h"

#include "storage/settings_file.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/test_system.h"

#include <QAction>
#include <QDialog>
#include <QTest>

#include <filesystem>

namespace morvane {
namespace {

using test::AppTest;
using test::MessageBoxWatcher;
using testing::ReadBytes;
using testing::WriteBytes;

class ProgramSettingsTest : public AppTest {
  protected:
    void PrepareFolder() override {
        dictionaryFolders = {std::string(TEST_DICTIONARIES) + "/utf8"};
        if (!oldFile_.empty())
            WriteBytes(kOldSettingsFileName, oldFile_);
        if (!file_.empty())
            WriteBytes(kSettingsFileName, file_);
    }

    // Opens the dialog behind `action`, leaves it with Escape and gives the
    // size it opened with.
    static QSize OpenAndLeave(QAction* action) {
        QSize opened;
        test::WhenShown<QDialog>([&opened](QDialog* dialog) {
            opened = dialog->size();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        action->trigger();
        return opened;
    }

    std::string oldFile_; // settings.cfg, when not empty
    std::string file_;    // settings.ini, when not empty
};

class SettingsTakeoverTest : public ProgramSettingsTest {
  protected:
    void SetUp() override {
        oldFile_ = "window_width=720\r\nwindow_height=610\r\nwindow_maximized=0\r\nspell_checking=0\r\n"
                   "mail_group_width=700\r\nmail_group_height=560\r\n"
                   "sent_messages_width=750\r\nsent_messages_height=650\r\n";
        ProgramSettingsTest::SetUp();
    }
};

// Read once, given to the windows, and in the settings file from its first
// save on; the old file stays as it was and is read no more.
TEST_F(SettingsTakeoverTest, TheOldFilesValuesGoToTheWindowsAndIntoTheSettingsFile) {
    EXPECT_EQ(window->size(), QSize(720, 610));
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName)); // the start writes nothing
    EXPECT_EQ(OpenAndLeave(window->manageRecipientsAction()), QSize(700, 560));
    // The first save holds the window's taken-over size too.
    EXPECT_FALSE(LoadSettings().settings.mainWindowGeometry.isEmpty());

    WriteBytes(kOldSettingsFileName, "window_width=riesig\r\n");
    MessageBoxWatcher boxes;
    CloseAndStartAgain();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(window->size(), QSize(720, 610));
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
    EXPECT_EQ(OpenAndLeave(window->manageRecipientsAction()), QSize(700, 560));
    EXPECT_EQ(OpenAndLeave(window->sentMessagesAction()), QSize(750, 650));
    EXPECT_EQ(ReadBytes(kOldSettingsFileName), "window_width=riesig\r\n");
}

// A run that changes nothing still ends with the values in the new file.
TEST_F(SettingsTakeoverTest, TheCloseTakesThemOverWhenNothingElseDid) {
    CloseAndStartAgain();
    std::filesystem::remove(kOldSettingsFileName);
    CloseAndStartAgain();
    EXPECT_EQ(window->size(), QSize(720, 610));
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
    EXPECT_EQ(OpenAndLeave(window->sentMessagesAction()), QSize(750, 650));
}

class MaximizedTakeoverTest : public ProgramSettingsTest {
  protected:
    void SetUp() override {
        oldFile_ = "window_width=720\r\nwindow_height=610\r\nwindow_maximized=1\r\n";
        ProgramSettingsTest::SetUp();
    }
};

TEST_F(MaximizedTakeoverTest, TheWindowStaysMaximizedAndKeepsItsSizeBehind) {
    EXPECT_TRUE(window->isMaximized());
    CloseAndStartAgain();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    Settle();
    EXPECT_EQ(window->size(), QSize(720, 610));
}

// A settings file that is something else: a box says so, the run starts as
// the first did, and nothing of it is written over the file.
class RefusedSettingsTest : public ProgramSettingsTest {
  protected:
    void SetUp() override {
        file_ = "[General]\nspellChecking=vielleicht\n";
        ProgramSettingsTest::SetUp();
    }
    MessageBoxWatcher boxes_; // made before SetUp starts the program
};

TEST_F(RefusedSettingsTest, IsToldOfAndNotWrittenOverInThatRun) {
    ASSERT_EQ(boxes_.seen().size(), 1u);
    EXPECT_EQ(boxes_.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes_.seen()[0].text.contains("settings.ini")) << boxes_.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes_.seen()[0].text.contains(test::Unicode("gelöscht")));
    EXPECT_EQ(window->size(), QSize(550, 500));
    EXPECT_TRUE(window->spellCheckAction()->isChecked());

    window->spellCheckAction()->trigger();
    OpenAndLeave(window->manageRecipientsAction());
    window->resize(700, 560);
    CloseAndStartAgain();
    EXPECT_EQ(ReadBytes(kSettingsFileName), file_);
    EXPECT_EQ(boxes_.seen().size(), 2u); // the next start tells again
    EXPECT_EQ(window->size(), QSize(550, 500));
}

// A settings file the program may not replace: a link into /proc, where
// not even root makes a file.
void BlockTheSettingsFile() {
    std::filesystem::remove(kSettingsFileName);
    std::filesystem::create_symlink("/proc/morvane-settings", kSettingsFileName);
}

TEST_F(ProgramSettingsTest, AFailedSaveIsToldOnceUntilASaveSucceedsAgain) {
    if (test_support::kOnWindows)
        GTEST_SKIP() << "a link into /proc blocks the file on Linux only";
    BlockTheSettingsFile();
    {
        MessageBoxWatcher boxes;
        window->spellCheckAction()->trigger();
        OpenAndLeave(window->manageRecipientsAction());
        window->spellCheckAction()->trigger();
        window->spellCheckAction()->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.startsWith(
            test::Unicode("Die Einstellungen konnten nicht gespeichert werden (settings.ini).\n")))
            << boxes.seen()[0].text.toStdString();
    }
    // The way is clear again: the close, with nothing new, saves quietly
    // what could not be saved.
    std::filesystem::remove(kSettingsFileName);
    MessageBoxWatcher boxes;
    CloseAndStartAgain();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_FALSE(window->spellCheckAction()->isChecked());
    EXPECT_FALSE(LoadSettings().settings.mailGroupDialogGeometry.isEmpty());

    // A new failure is told again, once more.
    BlockTheSettingsFile();
    window->spellCheckAction()->trigger();
    window->resize(700, 560);
    ASSERT_FALSE(RequestCloseAndSee());
    EXPECT_EQ(boxes.seen().size(), 1u);
}

} // namespace
} // namespace morvane
