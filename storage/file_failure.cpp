#include "storage/file_failure.h"

#include <QByteArray>
#include <QFileDevice>

namespace morvane {

SaveResult FailureOf(const QFileDevice& file) {
    QString reason = file.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    const QByteArray bytes = reason.toLatin1();
    return {false, Text(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

} // namespace morvane
