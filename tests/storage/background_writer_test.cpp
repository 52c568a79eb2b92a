#include "storage/background_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane {
namespace {

// Records which jobs ran, in order; a job can be held until released.
class Journal {
  public:
    BackgroundWriter::Job Job(std::string name, bool ok = true) {
        return [this, name, ok] {
            std::lock_guard lock(mutex_);
            ran_.push_back(name);
            return ok ? SaveResult{} : SaveResult{false, name + " failed"};
        };
    }
    std::vector<std::string> Ran() {
        std::lock_guard lock(mutex_);
        return ran_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> ran_;
};

// While the first job is held, later posts replace each other: only the
// last one runs after it.
TEST(BackgroundWriter, RunsTheJobInHandThenOnlyTheLatestWaitingOne) {
    Journal journal;
    BackgroundWriter writer;
    std::promise<void> release;
    std::promise<void> started;
    writer.Post([&] {
        started.set_value();
        release.get_future().wait();
        return SaveResult{};
    });
    started.get_future().wait();
    writer.Post(journal.Job("second"));
    writer.Post(journal.Job("third"));
    writer.Post(journal.Job("fourth"));
    release.set_value();
    writer.Wait();
    EXPECT_EQ(journal.Ran(), std::vector<std::string>{"fourth"});
}

TEST(BackgroundWriter, TellsTheFirstFailureOfARunOnce) {
    Journal journal;
    BackgroundWriter writer;
    EXPECT_FALSE(writer.TakeNewFailure());
    const struct {
        const char* job;
        bool ok;
        std::optional<std::string> told; // reason told after the job ran
        std::optional<std::string> last; // the last job's failure, told or not
    } steps[] = {
        {"a", true, std::nullopt, std::nullopt}, {"b", false, "b failed", "b failed"},
        {"c", false, std::nullopt, "c failed"},  {"d", true, std::nullopt, std::nullopt},
        {"e", false, "e failed", "e failed"},
    };
    for (const auto& step : steps) {
        writer.Post(journal.Job(step.job, step.ok));
        writer.Wait();
        const std::optional<SaveResult> told = writer.TakeNewFailure();
        EXPECT_EQ(told ? std::optional(told->reason) : std::nullopt, step.told) << step.job;
        EXPECT_FALSE(writer.TakeNewFailure()) << step.job;
        const std::optional<SaveResult> last = writer.LastFailure();
        EXPECT_EQ(last ? std::optional(last->reason) : std::nullopt, step.last) << step.job;
    }
}

// The end of the object still runs what was posted: the save on closing the
// window must not be lost.
TEST(BackgroundWriter, EndingRunsTheWaitingJob) {
    Journal journal;
    {
        BackgroundWriter writer;
        writer.Post(journal.Job("last"));
    }
    EXPECT_EQ(journal.Ran(), std::vector<std::string>{"last"});
}

} // namespace
} // namespace morvane
