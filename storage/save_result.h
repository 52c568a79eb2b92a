// Outcome of writing a file: saves report failure as a value with a reason,
// and the caller decides how to tell the user.
#pragma once

#include "text/text_operations.h"

namespace morvane {

struct SaveResult {
    bool ok = true;
    Text reason; // the system's reason for a failure, empty on success
};

// What a save would write, worked out before any file is touched: the bytes,
// or the reason the values cannot be written so that they read back as they
// are (then check.ok is false and bytes is empty).
struct FileImage {
    SaveResult check;
    Text bytes;
};

} // namespace morvane
