#include "platform/single_instance.h"

#include "platform/instance_channel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <utility>

#include <unistd.h>

namespace morvane {
namespace {

// Answering starts this long after the first paint, when the window has
// settled, or this long after the claim at the latest, painted or not.
constexpr int kAnswerAfterFirstPaintMs = 200;
constexpr int kAnswerAtTheLatestMs = 1000;

// The user and a digest of the folder's canonical path: short enough for any
// socket name, the same for every path that leads to the folder.
QString ServerName(const QString& canonicalFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(canonicalFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("morvane-messenger-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

// --- The socket's module ------------------------------------------------------------

QString ModulePlace(const std::string& given) {
    if (!given.empty())
        return QString::fromStdString(given);
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(MORVANE_CHANNEL_MODULE_FROM_PROGRAM)));
}

// The channel from the module; null when it cannot be loaded.
std::unique_ptr<InstanceChannel> LoadChannel(const std::string& given) {
    // Stays loaded for the rest of the run: the channel's code lives there.
    QLibrary module(ModulePlace(given));
    using Create = InstanceChannel* (*)();
    const auto create = reinterpret_cast<Create>(module.resolve(kInstanceChannelEntryName));
    return std::unique_ptr<InstanceChannel>(create ? create() : nullptr);
}

// --- Removing the lock when the process is told to end -------------------------

// The lock file's path for the signal handler, which may only call what is
// safe in one: unlink and the re-raise.
char lockPathForSignals[4096];
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RemoveLockAndEnd(int signal) {
    ::unlink(lockPathForSignals);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void RemoveLockOnEndingSignals(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    if (static_cast<std::size_t>(path.size()) >= sizeof lockPathForSignals)
        return;
    std::memcpy(lockPathForSignals, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    struct sigaction action {};
    action.sa_handler = RemoveLockAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        // A signal the starter chose to ignore stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

void RestoreEndingSignals() {
    for (const int signal : kEndingSignals) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == RemoveLockAndEnd)
            std::signal(signal, SIG_DFL);
    }
}

// --- Taking the lock ----------------------------------------------------------------

struct LockAttempt {
    QString folder; // canonical
    std::unique_ptr<QLockFile> lock;
    bool locked = false;
    QLockFile::LockError error = QLockFile::NoError;
};

// Plain file work, safe on a thread of its own: QLockFile waits for its
// lock file to reach the disk, which the toolkit's start can overlap.
LockAttempt TryToLockFolder() {
    LockAttempt attempt;
    attempt.folder = QDir::current().canonicalPath();
    attempt.lock = std::make_unique<QLockFile>(
        QDir(attempt.folder)
            .filePath(QString::fromLatin1(kInstanceLockFileName.data(),
                                          static_cast<qsizetype>(kInstanceLockFileName.size()))));
    // Held for the whole run, so never stale by age: only a lock whose
    // process is gone is taken over.
    attempt.lock->setStaleLockTime(0);
    attempt.locked = attempt.lock->tryLock(0);
    attempt.error = attempt.lock->error();
    return attempt;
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
    std::future<LockAttempt> attempt;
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
        channel = LoadChannel(channelModule);
        if (channel && !channel->Listen(name, toFront))
            channel.reset();
    }
};

SingleInstance::SingleInstance(std::string channelModule) : parts_(std::make_unique<Parts>()) {
    parts_->channelModule = std::move(channelModule);
}

SingleInstance::~SingleInstance() {
    StopAnswering();
    if (parts_->lock && parts_->lock->isLocked()) {
        RestoreEndingSignals();
        parts_->lock->unlock();
    }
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

void SingleInstance::BeginClaim() {
    if (!parts_->attempt.valid())
        parts_->attempt = std::async(std::launch::async, TryToLockFolder);
}

FolderClaim SingleInstance::Claim(std::function<void()> toFront) {
    BeginClaim();
    LockAttempt attempt = parts_->attempt.get();
    const QDeadlineTimer deadline(kReachRunningCopyMs);
    parts_->name = ServerName(attempt.folder);
    if (!attempt.locked) {
        if (attempt.error != QLockFile::LockFailedError)
            return FolderClaim::Unguarded;
        const std::unique_ptr<InstanceChannel> channel = LoadChannel(parts_->channelModule);
        if (!channel || !channel->AskToFront(parts_->name, deadline))
            std::fputs("Morvane Messenger l\xC3\xA4uft in diesem Ordner schon, antwortet aber nicht.\n",
                       stderr);
        return FolderClaim::RunsAlready;
    }
    parts_->lock = std::move(attempt.lock);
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
