// Runs saves on a thread of its own, so that writing and flushing a large
// file never holds up the window.
//
// Jobs run one at a time, in the order posted. A job that has not started
// yet is replaced by the next one posted: each job writes a whole file (or
// removes it), so only the latest of the waiting ones matters. The thread
// starts with the first job and ends with the object, after the job in hand
// and the one waiting have run.
//
// Failures are told once per run of failures: TakeNewFailure gives the first
// failure after a success (or after the start), and nothing more until a job
// has succeeded again.
#pragma once

#include "storage/save_result.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace morvane {

class BackgroundWriter {
  public:
    using Job = std::function<SaveResult()>;

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Post(Job job);

    // Returns once no job is waiting or running.
    void Wait();

    // The first failure of a run of failures, once; see above.
    std::optional<SaveResult> TakeNewFailure();

    // The last job that ran failed.
    bool LastFailed();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    bool failing_ = false;
    std::optional<SaveResult> untold_;
    std::thread thread_;
};

} // namespace morvane
