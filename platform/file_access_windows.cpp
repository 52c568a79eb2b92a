#include "platform/file_access.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace morvane {

// Qt opens without letting a started program inherit the handle.
bool OpenToRead(QFile& file, const std::string& name) {
    file.setFileName(QFile::decodeName(QByteArray::fromStdString(name)));
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Binary, so that no line break is rewritten; not inherited. The file's
// rights come from its folder: Windows has no 0600 of its own.
int OpenToAppend(const std::string& name) {
    return ::_open(name.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
}

// _commit is FlushFileBuffers on the descriptor's handle.
bool SyncToDisk(int fd) {
    return ::_commit(fd) == 0;
}

} // namespace morvane
