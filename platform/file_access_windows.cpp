#include "platform/file_access.h"

#include "platform/windows_errors.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>

namespace morvane {
namespace {

// The file name as both opens take it: the program's narrow names are in the
// process code page (UTF-8, by its manifest), which QFile decodes them from.
QString FileName(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace

// Qt opens without letting a started program inherit the handle.
bool OpenToRead(QFile& file, const std::string& name) {
    file.setFileName(FileName(name));
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Shared for reading, writing and deletion, as a file is on Linux: it may be
// read or set aside (renamed) while open here. (A rewrite cannot take its
// place meanwhile: Windows replaces no file that is open.) Binary (no line
// break rewritten), not inherited. The file's rights come from its folder:
// Windows has no 0600 of its own.
int OpenToAppend(const std::string& name) {
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(FileName(name).utf16()),
                                    FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfWindowsError(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return fd;
}

} // namespace morvane
