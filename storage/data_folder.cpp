#include "storage/data_folder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace morvane {
namespace {

QString FromLocal(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToLocal(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::string PathInWorkingFolder(std::string_view name) {
    return ToLocal(QFileInfo(FromLocal(name)).absoluteFilePath());
}

SetAsideResult SetFileAside(const std::string& path) {
    QFile file(FromLocal(path));
    if (!file.exists())
        return {};
    // QFile::rename refuses to replace an existing file, so a name taken
    // meanwhile only moves on to the next number.
    constexpr int kAttempts = 1000;
    for (int number = 1; number <= kAttempts; ++number) {
        QString target = file.fileName() + QStringLiteral(".unlesbar");
        if (number > 1)
            target += QLatin1Char('-') + QString::number(number);
        if (QFile::exists(target))
            continue;
        if (file.rename(target))
            return {{}, ToLocal(target)};
        if (!file.exists())
            return {};
        const QByteArray reason = file.errorString().toLatin1();
        return {{false, Text(reason.constData(), static_cast<std::size_t>(reason.size()))}, {}};
    }
    return {{false, "Kein freier Name zum Beiseitelegen"}, {}};
}

} // namespace morvane
