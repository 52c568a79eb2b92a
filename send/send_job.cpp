#include "send/send_job.h"

#include "send/send_recorder.h"

#include <QThread>

namespace morvane {

// Passes the worker's progress on as a signal and answers every look with
// the cancel flag: SendMail asks it before each request and about every
// 50 ms while it waits.
class SendJob::Observer final : public SendObserver {
  public:
    explicit Observer(SendJob& job) : job_(job) {}

    bool BeforeRecipient(int index, int count, const Text&) override {
        if (job_.isCancelled())
            return false;
        emit job_.progress(index, count);
        return true;
    }
    bool Waiting() override { return !job_.isCancelled(); }

  private:
    SendJob& job_;
};

SendJob::SendJob(SendRequest request, QObject* parent) : QObject(parent), request_(std::move(request)) {}

SendJob::~SendJob() {
    if (worker_) {
        cancel();
        worker_->wait();
    }
}

void SendJob::start() {
    if (worker_)
        return;
    worker_.reset(QThread::create([this] { run(); }));
    // Queued to this object's thread, where the result is read.
    connect(worker_.get(), &QThread::finished, this, [this] {
        worker_->wait();
        emit finished();
    });
    worker_->start();
}

void SendJob::cancel() {
    cancelled_.store(true);
}

bool SendJob::isRunning() const {
    return worker_ && !worker_->isFinished();
}

void SendJob::wait() {
    if (worker_)
        worker_->wait();
}

void SendJob::run() {
    Observer shown(*this);
    // Written as the send goes, so that a kill midway still leaves a true
    // record, and ended before the job reports back.
    SendRecorder recorder(shown, request_);
    result_.outcome = SendMail(request_.mail, recorder);
    result_.logProblem = recorder.Finish(result_.outcome);
    result_.number = recorder.Number();
}

} // namespace morvane
