#include "send/send_job.h"

#include "send/send_recorder.h"

#include <QThread>

namespace morvane {

// Tells the job where the send is and answers every look with the cancel
// flag: SendMail asks it before each request and about every 50 ms while it
// waits.
class SendJob::Observer final : public SendObserver {
  public:
    explicit Observer(SendJob& job) : job_(job) {}

    bool BeforeRecipient(int index, int, const Text&) override {
        if (job_.isCancelled())
            return false;
        job_.reach(index);
        return true;
    }
    bool Waiting() override { return !job_.isCancelled(); }

  private:
    SendJob& job_;
};

SendJob::SendJob(SendRequest request, QObject* parent) : QObject(parent), request_(std::move(request)) {
    progressPause_.setSingleShot(true);
    progressPause_.setInterval(kProgressInterval);
    connect(&progressPause_, &QTimer::timeout, this, &SendJob::progressPaused);
}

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
        ended_ = true;
        progressPause_.stop();
        emitReached();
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

// The worker tells the job's thread only when that one waits to hear: at
// the first recipient, and after a pause in which nothing new came.
void SendJob::reach(int index) {
    reached_.store(index);
    if (awaited_.exchange(false))
        QMetaObject::invokeMethod(this, &SendJob::passOnProgress, Qt::QueuedConnection);
}

void SendJob::passOnProgress() {
    if (ended_)
        return;
    emitReached();
    progressPause_.start();
}

void SendJob::emitReached() {
    const int count = static_cast<int>(request_.mail.recipients.size());
    for (const int reached = reached_.load(); passedOn_ < reached;)
        emit progress(++passedOn_, count);
}

void SendJob::progressPaused() {
    if (reached_.load() > passedOn_) {
        passOnProgress();
        return;
    }
    awaited_.store(true);
    // The worker may have moved on before it could see that.
    if (reached_.load() > passedOn_ && awaited_.exchange(false))
        passOnProgress();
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
