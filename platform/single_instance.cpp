#include "platform/single_instance.h"

#include "platform/channel_entry.h"
#include "platform/instance_place.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace morvane {
namespace {

// Answering starts this long after the first paint, when the window has
// settled, or this long after the claim at the latest, painted or not.
constexpr int kAnswerAfterFirstPaintMs = 200;
constexpr int kAnswerAtTheLatestMs = 1000;

// A later start asks the running copy for this long at a time, then tries
// the lock again: a copy that is ending lets go of it without answering.
constexpr qint64 kAskRoundMs = 400;

// How old a lock file that was never written whole must be to be taken for
// one left behind.
constexpr qint64 kUnwrittenLockAgeMs = 5000;

// --- Taking the lock ----------------------------------------------------------------

QString MemoryLockFile(const QString& memoryFolder, const FolderId& folder) {
    return QDir(memoryFolder).filePath(ChannelName(folder) + QStringLiteral(".lock"));
}

// Relative to the working folder, so that it still names the lock after the
// folder was renamed.
QString FolderLockFile() {
    return QString::fromLatin1(kInstanceLockFileName.data(),
                               static_cast<qsizetype>(kInstanceLockFileName.size()));
}

std::unique_ptr<QLockFile> NewLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // Held for the whole run, so never stale by age: only a lock no process
    // holds any more is taken over.
    lock->setStaleLockTime(0);
    return lock;
}

// Removes a lock that no process holds: QLockFile holds a lock on its file
// (flock) for as long as its process lives, whatever number the file names,
// so a lock whose process is gone is free, even when its number now belongs
// to another process (another program, or a copy in another folder).
// Removals are one at a time, as QLockFile's own are.
//
// A file not written whole is looked at only once it is some seconds old:
// its maker takes the lock on it a moment after making it and only then
// writes, so such a file that no one holds by then was left by a copy
// killed in between, and would otherwise keep its folder from ever
// starting again.
bool RemoveIfNoOneHolds(QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application)) {
        const QDateTime made = QFileInfo(lock.fileName()).lastModified();
        if (!made.isValid() || std::abs(made.msecsTo(QDateTime::currentDateTime())) < kUnwrittenLockAgeMs)
            return false;
    }
    QLockFile removing(lock.fileName() + QStringLiteral(".rmlock"));
    return removing.tryLock(0) && lock.removeStaleLockFile();
}

// Takes the lock, or, when one that no process holds is in the way,
// removes that and takes it.
bool Take(QLockFile& lock) {
    if (lock.tryLock(0))
        return true;
    return lock.error() == QLockFile::LockFailedError && RemoveIfNoOneHolds(lock) && lock.tryLock(0);
}

// The process that holds a lock Take could not take (so its file is held),
// when it is this program holding it in this folder: its process is there,
// and runs the program the lock names. 0 otherwise: a refused start must not
// send the user to end some other process.
long long Holder(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0 || !ProcessRunsProgram(pid, application))
        return 0;
    return pid;
}

struct LockAttempt {
    std::unique_ptr<QLockFile> held; // this copy's, when it got one
    bool taken = false;              // another copy holds the folder
    long long holder = 0;            // its process, when it is this program in this folder
};

LockAttempt Taken(const QLockFile& lock) {
    return {nullptr, true, Holder(lock)};
}

LockAttempt TryToLockFolder(const FolderId& folder, const QString& memoryFolder) {
    if (!memoryFolder.isEmpty()) {
        std::unique_ptr<QLockFile> memory = NewLock(MemoryLockFile(memoryFolder, folder));
        if (Take(*memory)) {
            // A copy that could not make its lock in memory (memory was
            // full) holds the folder's own. Only a stale one costs a flush.
            if (QFile::exists(FolderLockFile())) {
                const std::unique_ptr<QLockFile> inFolder = NewLock(FolderLockFile());
                if (!Take(*inFolder) && inFolder->error() == QLockFile::LockFailedError)
                    return Taken(*inFolder);
            }
            return {std::move(memory), false, 0};
        }
        if (memory->error() == QLockFile::LockFailedError)
            return Taken(*memory);
    }
    std::unique_ptr<QLockFile> inFolder = NewLock(FolderLockFile());
    if (Take(*inFolder))
        return {std::move(inFolder), false, 0};
    if (inFolder->error() == QLockFile::LockFailedError)
        return Taken(*inFolder);
    return {};
}

// Removes the locks in the folder in memory that no process holds any more:
// those of copies killed in folders where the program has not started
// since, which would pile up there.
void SweepMemoryFolder(const QString& memoryFolder) {
    const QString prefix = ChannelNamePrefix();
    const QStringList locks =
        QDir(memoryFolder)
            .entryList({prefix + QStringLiteral("*.lock"), prefix + QStringLiteral("*.lock.rmlock")},
                       QDir::Files | QDir::Hidden);
    for (const QString& name : locks) {
        QLockFile lock(QDir(memoryFolder).filePath(name));
        RemoveIfNoOneHolds(lock);
    }
}

// Calls back once, a moment after the first paint of any widget.
class FirstPaintWatcher : public QObject {
  public:
    explicit FirstPaintWatcher(std::function<void()> painted) : painted_(std::move(painted)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted_) {
            QTimer::singleShot(kAnswerAfterFirstPaintMs, QCoreApplication::instance(),
                               std::exchange(painted_, {}));
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> painted_;
};

} // namespace

// --- The claim ---------------------------------------------------------------------------

struct SingleInstance::Parts {
    std::string channelModule;
    std::string memoryFolder;
    QString memory; // the folder in memory in use; empty when there is none
    long long runningCopy = 0;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<InstanceChannel> channel;
    std::unique_ptr<FirstPaintWatcher> paintWatcher;
    QTimer latest;
    QString name;
    std::function<void()> toFront;
    bool answering = false;

    void StartAnswering() {
        if (answering || !lock)
            return;
        answering = true;
        latest.stop();
        if (paintWatcher)
            QCoreApplication::instance()->removeEventFilter(paintWatcher.get());
        // Once the window is up, when nobody waits for it.
        if (!memory.isEmpty())
            SweepMemoryFolder(memory);
        channel = LoadChannel(channelModule);
        if (channel && !channel->Listen(name, toFront))
            channel.reset();
    }
};

SingleInstance::SingleInstance(std::string channelModule, std::string memoryFolder)
    : parts_(std::make_unique<Parts>()) {
    parts_->channelModule = std::move(channelModule);
    parts_->memoryFolder = std::move(memoryFolder);
}

SingleInstance::~SingleInstance() {
    StopAnswering();
    if (parts_->lock && parts_->lock->isLocked()) {
        RestoreEndingSignals();
        parts_->lock->unlock();
    }
}

long long SingleInstance::RunningCopy() const {
    return parts_->runningCopy;
}

bool SingleInstance::Answering() const {
    return parts_->channel != nullptr;
}

void SingleInstance::StopAnswering() {
    parts_->latest.stop();
    if (parts_->paintWatcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(parts_->paintWatcher.get());
    parts_->paintWatcher.reset();
    parts_->channel.reset();
}

std::string InstanceLockFile(const std::string& folder) {
    const std::optional<FolderId> id = FolderIdOf(QFile::decodeName(QByteArray::fromStdString(folder)));
    if (!id)
        return {};
    const QString memory = PrivateLockFolder({});
    if (memory.isEmpty())
        return QFile::encodeName(QDir(QFile::decodeName(folder.c_str())).filePath(FolderLockFile()))
            .toStdString();
    return QFile::encodeName(MemoryLockFile(memory, *id)).toStdString();
}

FolderClaim SingleInstance::Claim(std::function<void()> toFront) {
    const QDeadlineTimer deadline(kReachRunningCopyMs);
    const std::optional<FolderId> folder = FolderIdOf(QStringLiteral("."));
    if (!folder)
        return FolderClaim::NoLock;
    parts_->name = ChannelName(*folder);
    const QString memory = PrivateLockFolder(parts_->memoryFolder);
    std::unique_ptr<InstanceChannel> channel;
    bool channelLoaded = false;
    LockAttempt attempt = TryToLockFolder(*folder, memory);
    while (!attempt.held) {
        if (!attempt.taken)
            return FolderClaim::NoLock;
        parts_->runningCopy = attempt.holder;
        if (deadline.hasExpired())
            return FolderClaim::NotReached;
        if (!std::exchange(channelLoaded, true))
            channel = LoadChannel(parts_->channelModule);
        const QDeadlineTimer round(std::min(deadline.remainingTime(), kAskRoundMs));
        if (channel && channel->AskToFront(parts_->name, round))
            return FolderClaim::RunsAlready;
        if (!channel)
            QThread::msleep(static_cast<unsigned long>(round.remainingTime()));
        attempt = TryToLockFolder(*folder, memory);
    }
    parts_->runningCopy = 0;
    parts_->memory = memory;
    parts_->lock = std::move(attempt.held);
    RemoveLockOnEndingSignals(parts_->lock->fileName());
    parts_->toFront = std::move(toFront);
    // Loading the socket's module waits for the first frame.
    parts_->paintWatcher =
        std::make_unique<FirstPaintWatcher>([parts = parts_.get()] { parts->StartAnswering(); });
    QCoreApplication::instance()->installEventFilter(parts_->paintWatcher.get());
    parts_->latest.setSingleShot(true);
    QObject::connect(&parts_->latest, &QTimer::timeout, [parts = parts_.get()] { parts->StartAnswering(); });
    parts_->latest.start(kAnswerAtTheLatestMs);
    return FolderClaim::Claimed;
}

} // namespace morvane
