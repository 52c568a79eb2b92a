// Running the program from a checkout (as run.sh does) writes its data files
// there; git must not offer any of them for a commit.
#include "platform/single_instance.h"
#include "storage/data_folder.h"
#include "storage/draft_file.h"
#include "storage/mail_group_file.h"
#include "storage/old_settings_file.h"
#include "storage/profile_file.h"
#include "storage/sent_log.h"
#include "storage/settings_file.h"
#include "storage/word_list_file.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

// Every name the program may leave in its data folder: each file, its
// set-aside copies, the temporary file of an atomic save cut short (for the
// settings also the scratch folder QSettings writes in), the sent log's
// moved-aside copies and the folder's lock.
std::vector<std::string> DataFolderNames() {
    std::vector<std::string> names;
    for (std::string_view file : {kDraftFileName, kMailGroupFileName, kProfileFileName, kSentLogFileName,
                                  kSettingsFileName, kOldSettingsFileName, kWordListFileName}) {
        const std::string name(file);
        names.push_back(name);
        names.push_back(UnreadableName(name, 1));
        names.push_back(UnreadableName(name, 7));
        names.push_back(name + ".Xy12Ab"); // an atomic save's temporary file
    }
    names.push_back("sent_messages.old.log");
    names.push_back("sent_messages.old-3.log");
    names.push_back(std::string(kInstanceLockFileName));
    return names;
}

TEST(DataFiles, AreIgnoredByGitInTheCheckout) {
    const QString git = QStandardPaths::findExecutable("git");
    if (git.isEmpty() || !QDir(SOURCE_DIR "/.git").exists())
        GTEST_SKIP() << "not a git checkout";
    for (const std::string& name : DataFolderNames()) {
        QProcess check;
        check.start(git,
                    {"-C", SOURCE_DIR, "check-ignore", "--no-index", "-q", QString::fromStdString(name)});
        ASSERT_TRUE(check.waitForFinished(10'000)) << name;
        EXPECT_EQ(check.exitCode(), 0) << name << " is not in .gitignore";
    }
}

} // namespace
} // namespace morvane
