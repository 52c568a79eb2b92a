// A file the program refused to read at start-up is left where it stands
// until the first save to its path; that save first moves it aside (see
// SetFileAside), so that neither the old file nor the new one is lost.
#pragma once

#include "storage/data_folder.h"
#include "storage/save_result.h"

#include <string>

namespace morvane {

// Moves the file at `path` aside while `pending` says it still stands in
// the way, and clears `pending` once it is moved, so it moves once; after a
// failed move `pending` stays set for the next save to try again. The
// failure, which the save should then give, else ok. `pending` is a bool,
// or a std::atomic<bool> when saves run on another thread.
template <typename Flag> SaveResult SetAsideOnce(const std::string& path, Flag& pending) {
    if (!pending)
        return {};
    const SetAsideResult moved = SetFileAside(path);
    if (moved.result.ok)
        pending = false;
    return moved.result;
}

} // namespace morvane
