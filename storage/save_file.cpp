#include "storage/save_file.h"

#include "platform/file_sync.h"
#include "storage/data_folder.h"
#include "storage/file_failure.h"

#include <QFile>
#include <QSaveFile>

namespace morvane {

SaveResult SaveFileImage(std::string_view name, const FileImage& image, bool ownerOnly) {
    if (!image.check.ok)
        return image.check;
    // Resolved now, so that a change of directory during the save cannot
    // make it land in another folder.
    const std::string path = PathInWorkingFolder(name);
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // Writing over the old file in place is exactly what could destroy it
    // half-way.
    file.setDirectWriteFallback(false);
    // Unbuffered: QSaveFile sees a failed write only when it happens in
    // write(); in Qt 6.4 a buffered tail that commit() fails to flush is
    // renamed into place all the same, cut off.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FailureOf(file);
    // Set on the temporary file, which takes the old file's place, so that
    // a replaced file with wider rights does not pass them on.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return FailureOf(file);
    // A short write is no error to QSaveFile (it would commit the part
    // written), so the rest is written again until the error behind it (a
    // full disk, a file too large) shows with its reason. Without commit()
    // the temporary file goes with `file`.
    const char* rest = image.bytes.data();
    qint64 left = static_cast<qint64>(image.bytes.size());
    while (left > 0) {
        const qint64 wrote = file.write(rest, left);
        if (wrote <= 0)
            return FailureOf(file);
        rest += wrote;
        left -= wrote;
    }
    // commit() syncs the temporary file too, but ignores a failed sync and
    // never syncs the folder: the new name could then be lost to a power cut,
    // or the old file come back with it. So the bytes are synced here, where
    // a failure shows, and the folder once the new file has its name.
    if (const int error = SyncFileData(file.handle()); error != 0)
        return FailureOfErrno(error);
    if (!file.commit())
        return FailureOf(file);
    return SyncFolderOf(path);
}

} // namespace morvane
