#include "platform/single_instance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace morvane {
namespace {

// What a later start says, and what the running copy answers.
constexpr QByteArrayView kToFrontRequest = "nach vorn\n";
constexpr QByteArrayView kToFrontAnswer = "ok\n";
// A peer that says nothing useful in this time is dropped.
constexpr int kPeerPatienceMs = 2000;

// Same user, or nothing: the socket's name is no secret.
bool PeerIsSameUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

// The user and a digest of the folder's canonical path: short enough for any
// socket name, the same for every path that leads to the folder.
QString ServerName(const QString& canonicalFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(canonicalFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("morvane-messenger-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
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

// --- A later start -------------------------------------------------------------------

// Asks the running copy to come to the front. The running copy may have
// taken the lock but not yet opened its socket, so connecting is tried again
// until the deadline.
bool AskRunningCopyToFront(const QString& name, QDeadlineTimer deadline) {
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(name);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())) &&
            PeerIsSameUser(socket.socketDescriptor())) {
            socket.write(kToFrontRequest.data(), kToFrontRequest.size());
            QByteArray answer;
            while (socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                answer += socket.readAll();
                if (answer.size() >= kToFrontAnswer.size())
                    break;
            }
            return answer == kToFrontAnswer;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace

// --- The running copy ------------------------------------------------------------------

struct SingleInstance::Parts {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> toFront;

    void Listen(const QString& name) {
        server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        if (!server->listen(name)) {
            server.reset();
            return;
        }
        QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                         [this] { TakeConnections(); });
    }

    void TakeConnections() {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            if (!PeerIsSameUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Answer(*socket); });
            QTimer::singleShot(kPeerPatienceMs, socket, [socket] { socket->abort(); });
        }
    }

    void Answer(QLocalSocket& socket) {
        if (socket.bytesAvailable() < kToFrontRequest.size())
            return;
        const QByteArray request = socket.readAll();
        if (request != kToFrontRequest) {
            socket.abort();
            return;
        }
        if (toFront)
            toFront();
        socket.write(kToFrontAnswer.data(), kToFrontAnswer.size());
        socket.disconnectFromServer();
    }
};

SingleInstance::SingleInstance() : parts_(std::make_unique<Parts>()) {}

SingleInstance::~SingleInstance() {
    if (parts_->lock && parts_->lock->isLocked()) {
        RestoreEndingSignals();
        parts_->lock->unlock();
    }
}

void SingleInstance::StopAnswering() {
    parts_->server.reset();
}

FolderClaim SingleInstance::Claim(std::function<void()> toFront) {
    const QDeadlineTimer deadline(kReachRunningCopyMs);
    const QString folder = QDir::current().canonicalPath();
    const QString name = ServerName(folder);
    parts_->lock = std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(
        kInstanceLockFileName.data(), static_cast<qsizetype>(kInstanceLockFileName.size()))));
    // Held for the whole run, so never stale by age: only a lock whose
    // process is gone is taken over.
    parts_->lock->setStaleLockTime(0);
    if (!parts_->lock->tryLock(0)) {
        if (parts_->lock->error() != QLockFile::LockFailedError)
            return FolderClaim::Unguarded;
        if (!AskRunningCopyToFront(name, deadline))
            std::fputs("Morvane Messenger l\xC3\xA4uft in diesem Ordner schon, antwortet aber nicht.\n",
                       stderr);
        return FolderClaim::RunsAlready;
    }
    RemoveLockOnEndingSignals(parts_->lock->fileName());
    parts_->toFront = std::move(toFront);
    parts_->Listen(name);
    return FolderClaim::Claimed;
}

} // namespace morvane
