// Outcome of writing a file: saves report failure as a value with a reason,
// and the caller decides how to tell the user.
#pragma once

#include "platform/text_operations.h"

namespace morvane {

struct SaveResult {
    bool ok = true;
    Text reason; // the system's reason for a failure, empty on success
};

} // namespace morvane
