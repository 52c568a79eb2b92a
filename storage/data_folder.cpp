#include "storage/data_folder.h"

#include "platform/file_sync.h"
#include "storage/file_failure.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <string>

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

SaveResult SyncFolderOf(const std::string& path) {
    const std::string folder = ToLocal(QFileInfo(FromLocal(path)).absolutePath());
    if (const int error = SyncFolder(folder.c_str()); error != 0)
        return FailureOfErrno(error);
    return {};
}

std::string AsideNumberSuffix(int number) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about the
    // temporaries of "-" + std::to_string(number) in an optimised build.
    std::string suffix;
    if (number > 1) {
        suffix += '-';
        suffix += std::to_string(number);
    }
    return suffix;
}

std::string UnreadableName(const std::string& path, int number) {
    std::string name = path;
    name += ".unlesbar";
    name += AsideNumberSuffix(number);
    return name;
}

SetAsideResult SetFileAside(const std::string& path, AsideName name) {
    QFile file(FromLocal(path));
    if (!file.exists())
        return {};
    // QFile::rename refuses to replace an existing file, so a name taken
    // meanwhile only moves on to the next number.
    constexpr int kAttempts = 1000;
    for (int number = 1; number <= kAttempts; ++number) {
        const QString target = FromLocal(name(path, number));
        if (QFile::exists(target))
            continue;
        if (file.rename(target))
            return {{}, ToLocal(target)};
        if (!file.exists())
            return {};
        return {FailureOf(file), {}};
    }
    return {{false, "Kein freier Name zum Beiseitelegen"}, {}};
}

} // namespace morvane
