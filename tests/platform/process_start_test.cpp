// What the process sets for itself at start, seen as the system sees it:
// a crash with the password in memory leaves no core dump, and a write past
// the file size limit is an error, not the end of the process.
#include "platform/process_start.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Runs `before` in a child that may dump its core (no limit on its size) in
// `folder`, then crashes it; true when the system says a core was dumped.
bool CrashDumpsCore(const fs::path& folder, void (*before)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        if (::chdir(folder.c_str()) != 0)
            std::_Exit(3);
        before();
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
}

bool AnyFileIn(const fs::path& folder) {
    return fs::directory_iterator(folder) != fs::directory_iterator();
}

class ProcessStart : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/morvane-core-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(ProcessStart, ACrashAfterItLeavesNoCoreDump) {
    if (!CrashDumpsCore(folder_, [] {}))
        GTEST_SKIP() << "this system keeps no core dumps at all";
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    EXPECT_FALSE(CrashDumpsCore(folder_, [] {
        if (!ForbidCoreDumps())
            std::_Exit(4);
        // What the crash would otherwise reveal is no more readable by the
        // user's other processes either.
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            std::_Exit(5);
    }));
    EXPECT_FALSE(AnyFileIn(folder_));
}

TEST_F(ProcessStart, AWritePastTheFileSizeLimitFailsWithEfbig) {
    const pid_t child = ::fork();
    if (child == 0) {
        MeetFileSizeLimitAsError();
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const int fd = ::open((folder_ / "gross").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string bytes(8192, 'x');
        const ssize_t first = ::write(fd, bytes.data(), bytes.size());
        const ssize_t second = ::write(fd, bytes.data(), bytes.size());
        std::_Exit(first == 4096 && second < 0 && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace morvane
