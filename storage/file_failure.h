// The reason a file operation failed, as the program tells it.
#pragma once

#include "storage/save_result.h"

class QFileDevice;

namespace morvane {

// A failed SaveResult with the system's reason for the file's last error.
// The system's messages are mostly ASCII; Latin-1 agrees with cp1252 on
// every letter a German message uses, and anything else becomes '?'.
SaveResult FailureOf(const QFileDevice& file);

} // namespace morvane
