#include "platform/instance_place.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace morvane {
namespace {

// The lock file's path for the signal handler, which may only call what is
// safe in one: unlink and the re-raise.
char lockPathForSignals[4096];
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RemoveLockAndEnd(int signal) {
    ::unlink(lockPathForSignals);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::optional<FolderId> FolderIdOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// (The device and inode as `stat -c %d-%i` prints them.)
QString ChannelName(const FolderId& folder) {
    return ChannelNamePrefix() + QStringLiteral("%1-%2")
                                     .arg(static_cast<qulonglong>(folder.volume))
                                     .arg(static_cast<qulonglong>(folder.file));
}

QString ChannelNamePrefix() {
    return QStringLiteral("morvane-messenger-%1-").arg(::getuid());
}

// The kernel's name for a process is the first 15 bytes of its program's
// file name.
bool ProcessRunsProgram(long long pid, const QString& application) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return false;
    const QByteArray command = comm.readAll().trimmed();
    return !command.isEmpty() && QFile::encodeName(application).left(15) == command;
}

// In memory: QLockFile flushes its file to the disk, which in memory costs
// nothing, while on a disk it would hold up every start by one flush. Used
// only when it is a real folder of this user that no one else may enter.
QString PrivateLockFolder(const std::string& given) {
    const QByteArray folder = given.empty() ? "/dev/shm/morvane-messenger-" + QByteArray::number(::getuid())
                                            : QByteArray::fromStdString(given);
    ::mkdir(folder.constData(), 0700);
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(folder);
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

} // namespace morvane
