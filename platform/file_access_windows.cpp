#include "platform/file_access.h"

namespace morvane {

// Qt opens without letting a started program inherit the handle.
bool OpenToRead(QFile& file, const std::string& name) {
    file.setFileName(QFile::decodeName(QByteArray::fromStdString(name)));
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

} // namespace morvane
