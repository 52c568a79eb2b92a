// One "Absenden" as a job beside the windows: SendMail runs on a worker
// thread of its own, recorded in the log of sent messages as it goes, while
// the windows stay free to repaint and to take "Abbrechen". The waiting (for
// a name lookup, a connection, a reply) is all the worker's.
//
//     SendJob job(MakeSendRequest(...));
//     job.start();
//     connect(&job, &SendJob::progress, ...);   // index, count
//     connect(&job, &SendJob::finished, ...);   // then read job.result()
//     ... job.cancel() from the GUI thread at any time ...
//
// Both signals come from the job's own thread, out of its event loop: a
// receiver connected before that loop runs again misses none of them, even
// when the job has started already.
#pragma once

#include "send/send_request.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

class QThread;

namespace morvane {

class SendJob final : public QObject {
    Q_OBJECT

  public:
    explicit SendJob(SendRequest request, QObject* parent = nullptr);
    // Stops a send still running and waits for its worker.
    ~SendJob() override;

    // Starts the worker; once only.
    void start();

    // Asks the send to stop; safe from any thread. The worker sees it at
    // its next look, which comes at least every 50 ms in every phase: a
    // recipient in flight is then listed as unknown, and none after it gets
    // a request.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

    bool isRunning() const;
    // Blocks until the worker has ended; after cancel() that is within a
    // second.
    void wait();

    // What the job sends; the same from its start to its end, so that it
    // may be read from any thread.
    const SendRequest& request() const { return request_; }
    // Valid once finished() came.
    const SendResult& result() const { return result_; }

    // The least time between two passings-on of progress, after the first.
    static constexpr std::chrono::milliseconds kProgressInterval{33};

  signals:
    // The send is at recipient `index` (from 0) of `count`, which is
    // request().mail.recipients[index]: its request is about to go out.
    // Every index comes, in order, and all before finished(). The first is
    // passed on at once, the later ones at most every kProgressInterval,
    // several together: a fast server answers many recipients in that
    // time, and waking the window's thread for each of them would slow
    // every request.
    void progress(int index, int count);
    // The send has ended and its record in the log is closed.
    void finished();

  private:
    class Observer;
    void run();
    // From the worker: the send is at `index`.
    void reach(int index);
    // On the job's thread.
    void passOnProgress();
    void emitReached();
    void progressPaused();

    const SendRequest request_;
    SendResult result_;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> reached_{-1};
    // The job's thread waits to be told of the next index; false while a
    // telling is on its way or the pause after one runs.
    std::atomic<bool> awaited_{true};
    int passedOn_ = -1;
    bool ended_ = false;
    QTimer progressPause_;
    std::unique_ptr<QThread> worker_;
};

} // namespace morvane
