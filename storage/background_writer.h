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
// has succeeded again. LastFailure gives the latest one as long as the run
// lasts, for a caller that must not go on as if the file were written.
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

    // How the last job that ran failed; none when it succeeded or none ran.
    std::optional<SaveResult> LastFailure();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    std::optional<SaveResult> lastFailure_;
    std::optional<SaveResult> untold_;
    std::thread thread_;
};

} // namespace morvane
