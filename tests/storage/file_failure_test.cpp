// A save that fails says why in German, for the failures a player meets:
// a write-protected medium, no rights, a full disk, a file past the size
// limit. Met for real: a read-only or full small disk of the test's own
// (root only), a folder without write rights (not for root, who may write
// there), the file size limit of a child process.
#include "storage/data_folder.h"
#include "storage/draft_file.h"
#include "storage/file_failure.h"

#include "platform/process_start.h"
#include "temp_folder.h"
#include "tests/support/small_disk.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::InTempFolder;

const Draft kDraftOfTenKilobytes{"Anna", "Betreff", std::string(10'000, 'x')};

class SaveFailure : public InTempFolder {};

TEST_F(SaveFailure, AWriteProtectedMediumIsSaidInGerman) {
    test_support::SmallDisk disk(Folder() / "schreibgeschuetzt", "64k", /*readOnly=*/true);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Failure();
    const SaveResult saved = SaveDraft((disk.Path() / "draft.txt").string(), kDraftOfTenKilobytes);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "Der Datentr\xE4ger ist schreibgesch\xFCtzt.");
}

TEST_F(SaveFailure, AFullDiskIsSaidInGerman) {
    test_support::SmallDisk disk(Folder() / "klein", "64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Failure();
    ASSERT_TRUE(disk.Fill());
    const SaveResult saved = SaveDraft((disk.Path() / "draft.txt").string(), kDraftOfTenKilobytes);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "Der Datentr\xE4ger ist voll.");
}

TEST_F(SaveFailure, NoRightsAreSaidInGerman) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write where permissions forbid it";
    fs::create_directory("gesperrt");
    fs::permissions("gesperrt", fs::perms::owner_read | fs::perms::owner_exec);
    const SaveResult saved = SaveDraft(PathInWorkingFolder("gesperrt/draft.txt"), kDraftOfTenKilobytes);
    fs::permissions("gesperrt", fs::perms::owner_all);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "Keine Berechtigung, die Datei zu schreiben.");
}

// In a process of its own, whose file size limit ends nothing else; it
// says what it got on its standard error.
TEST_F(SaveFailure, AFilePastTheSizeLimitIsSaidInGerman) {
    const std::string path = PathInWorkingFolder(kDraftFileName);
    const pid_t child = ::fork();
    if (child == 0) {
        MeetFileSizeLimitAsError();
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const SaveResult saved = SaveDraft(path, kDraftOfTenKilobytes);
        std::fprintf(stderr, "%s\n", saved.reason.c_str());
        std::_Exit(
            !saved.ok && saved.reason == "Die Datei w\xE4re zu gro\xDF f\xFCr den Datentr\xE4ger." ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace morvane
