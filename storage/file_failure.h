// The reason a file operation failed, as the program tells it.
#pragma once

#include "storage/save_result.h"

class QFileDevice;

namespace morvane {

// A failed SaveResult for the file's last error: in German for the errors a
// player meets (see FailureOfErrno), otherwise in the system's words. Those
// are mostly ASCII; Latin-1 agrees with cp1252 on every letter a German
// message uses, and anything else becomes '?'.
SaveResult FailureOf(const QFileDevice& file);

// A failed SaveResult for a system call's errno, in German for the cases a
// user can act on (a full disk, a used-up quota, a file too large, no
// permission, a write-protected medium, a failing disk); any other error is
// named by the system's own text and number.
SaveResult FailureOfErrno(int error);

} // namespace morvane
