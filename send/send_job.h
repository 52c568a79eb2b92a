// One "Absenden" as a job beside the windows: SendMail runs on a worker
// thread of its own, recorded in the log of sent messages as it goes, while
// the windows stay free to repaint and to take "Abbrechen". The waiting (for
// a name lookup, a connection, a reply) is all the worker's.
//
//     SendJob job(MakeSendRequest(...));
//     connect(&job, &SendJob::progress, ...);   // index, count
//     connect(&job, &SendJob::finished, ...);   // then read job.result()
//     job.start();
//     ... job.cancel() from the GUI thread at any time ...
#pragma once

#include "send/send_request.h"

#include <QObject>

#include <atomic>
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

  signals:
    // Before the request to recipient `index` (from 0) of `count`, which is
    // request().mail.recipients[index]. Comes from the worker: connected
    // across threads, it is queued.
    void progress(int index, int count);
    // The send has ended and its record in the log is closed. Emitted on
    // the job's own thread.
    void finished();

  private:
    class Observer;
    void run();

    const SendRequest request_;
    SendResult result_;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<QThread> worker_;
};

} // namespace morvane
