// Opening the data folder's files the way each system needs, for storage/.
//
// A file is read only through a handle that does not wait: on Linux a pipe
// (FIFO) put in a file's place would otherwise hold the open until some other
// program writes to it; on Windows no path in the folder can be a pipe. A
// file appended to is its owner's alone: on Linux its rights are 0600, on
// Windows it has those of its folder (the Start menu's data folder admits
// its user alone). No handle passes to a program the process starts.
#pragma once

#include <QFile>

#include <string>

namespace morvane {

// Opens the file `name` (relative to the working folder, or absolute) for
// reading into `file`, unbuffered; false when it cannot be opened, with the
// reason in file.errorString() where the system gave one.
bool OpenToRead(QFile& file, const std::string& name);

// Opens the file `name` for appending, made if need be, as a file
// descriptor for write, ftruncate, fstat and close; -1 with errno set on
// failure.
int OpenToAppend(const std::string& name);

} // namespace morvane
