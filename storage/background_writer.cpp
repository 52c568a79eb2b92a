/*
 * Callers and the worker share their state under mutex_, and one condition variable serves both
 * directions: Post and the destructor wake Run, and Run wakes Wait. Run empties waiting_ before it
 * calls the job, so Post can fill the slot again meanwhile.
 */
#include "storage/background_writer.h"

#include <utility>

namespace morvane {

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWriter::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void BackgroundWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !running_; });
}

std::optional<SaveResult> BackgroundWriter::TakeNewFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(untold_, std::nullopt);
}

std::optional<SaveResult> BackgroundWriter::LastFailure() {
    std::lock_guard lock(mutex_);
    return lastFailure_;
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        // A job posted before the end still runs: it may be the last save.
        if (!waiting_)
            return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        // Unlocked so that Post and the failure getters need not wait for the disk; running_ keeps
        // Wait blocked although waiting_ is already empty.
        lock.unlock();
        const SaveResult result = job();
        lock.lock();
        running_ = false;
        // lastFailure_ still holds the previous outcome here: for fail, fail, success, fail,
        // untold_ is set by the first and fourth jobs.
        if (!result.ok && !lastFailure_)
            untold_ = result;
        if (result.ok)
            untold_.reset();
        lastFailure_ = result.ok ? std::nullopt : std::optional(result);
        changed_.notify_all();
    }
}

} // namespace morvane
