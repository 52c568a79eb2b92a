#include "storage/file_failure.h"

#include <QByteArray>
#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace morvane {
namespace {

// Windows' C library has no EDQUOT: a disk quota used up is ENOSPC there.
constexpr int kToldInGerman[] = {ENOSPC,
#ifdef EDQUOT
                                 EDQUOT,
#endif
                                 EFBIG,  EACCES, EPERM, EROFS, EIO};

// Qt gives a file's error as the C library's text for its errno, except for
// a few it words in English of its own.
QString QtWordsFor(int error) {
    switch (error) {
    case EACCES:
        return QStringLiteral("Permission denied");
    case ENOSPC:
        return QStringLiteral("No space left on device");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The errno behind Qt's words for a failure, among those told in German.
std::optional<int> KnownErrorOf(const QString& reason) {
    for (const int error : kToldInGerman) {
        const QString words = QtWordsFor(error);
        if (reason == words || reason.endsWith(QStringLiteral(": ") + words))
            return error;
    }
    return std::nullopt;
}

} // namespace

SaveResult FailureOf(const QFileDevice& file) {
    QString reason = file.errorString();
    if (const std::optional<int> error = KnownErrorOf(reason))
        return FailureOfErrno(*error);
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    const QByteArray bytes = reason.toLatin1();
    return {false, Text(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

SaveResult FailureOfErrno(int error) {
    switch (error) {
    case ENOSPC:
        return {false, "Der Datentr\xE4ger ist voll."};
#ifdef EDQUOT
    case EDQUOT:
        return {false, "Der erlaubte Speicherplatz auf dem Datentr\xE4ger ist aufgebraucht."};
#endif
    case EFBIG:
        return {false, "Die Datei w\xE4re zu gro\xDF f\xFCr den Datentr\xE4ger."};
    case EACCES:
    case EPERM:
        return {false, "Keine Berechtigung, die Datei zu schreiben."};
    case EROFS:
        return {false, "Der Datentr\xE4ger ist schreibgesch\xFCtzt."};
    case EIO:
        return {false, "Der Datentr\xE4ger meldet einen Ein-/Ausgabefehler."};
    default:
        break;
    }
    const QByteArray system = QString::fromLocal8Bit(std::strerror(error)).toLatin1();
    return {false, "Systemfehler " + std::to_string(error) + ": " +
                       Text(system.constData(), static_cast<std::size_t>(system.size()))};
}

} // namespace morvane
