// One "Absenden" as a job beside the windows: SendMail runs on a worker
// thread of its own, recorded in the log of sent messages as it goes, while
// the windows stay free to repaint and to take "Abbrechen". The waiting (for
// a name lookup, a connection, a reply) is all the worker's.
//
//     SendJob job(request);
//     connect(&job, &SendJob::progress, ...);   // index, count, recipient
//     connect(&job, &SendJob::finished, ...);   // then read job.result()
//     job.start();
//     ... job.cancel() from the GUI thread at any time ...
#pragma once

#include "mail/mail_server.h"
#include "mail/send_mail.h"
#include "storage/sender_profile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QThread;

namespace morvane {

// What a send needs, copied into the job so that the worker shares nothing
// with the windows while it runs.
struct SendRequest {
    SenderProfile profile;
    MailServer server;
    Text recipients; // as typed, cp1252
    Text subject;
    Text message;
    Text follows;            // the first send of the message this one continues, else empty
    std::int64_t sentAt = 0; // seconds since the epoch, for the log
};

struct SendResult {
    SendOutcome outcome;
    // Empty when the log took the send; else the text of a "Fehler" box.
    Text logProblem;
    // The send's number in the log; empty when no request went out.
    Text number;
    // The profile as SendMail left it: an empty server number is now "1".
    SenderProfile profile;
};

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

    // Valid once finished() came.
    const SendResult& result() const { return result_; }

  signals:
    // Before the request to recipient `index` (from 0) of `count`. Comes
    // from the worker: connected across threads, it is queued.
    void progress(int index, int count, const QString& recipient);
    // The send has ended and its record in the log is closed. Emitted on
    // the job's own thread.
    void finished();

  private:
    class Observer;
    void run();

    SendRequest request_;
    SendResult result_;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<QThread> worker_;
};

} // namespace morvane
