// The draft: recipients, subject and message kept in the data folder while
// they are being written, so that closing the window, a crash or a kill
// loses at most the last two seconds of typing. The next start puts them
// back.
//
// Saved two seconds after an edit (edits made meanwhile go with it, so a
// long run of typing is saved every two seconds, never on every key press)
// and when the window closes; written on a thread of its own, so a large
// message never holds up typing. "Rücksetzen" and a send that reached every
// recipient remove the draft: the fields as they then stand need none until
// they change again.
//
// A save that fails leaves the text in the window alone: the saves while
// typing say so once per run of failures, and every close asks first (see
// SaveNow), since closing would lose it.
//
// A draft file that cannot be read is left as it is and the program starts
// empty; before the first new draft is saved, the old file is renamed (to
// draft.txt.unlesbar), so that neither is lost.
#pragma once

#include "storage/background_writer.h"
#include "storage/draft_file.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace morvane {

inline constexpr int kDraftDelayMs = 2000;

class DraftKeeper {
  public:
    // The draft file of the current working folder.
    DraftKeeper();

    // Puts the draft into the compose fields. A file that cannot be read
    // leaves the fields empty and gives its status for the caller to tell.
    DraftStatus Restore();

    // Saves kDraftDelayMs after the compose fields change.
    void WatchEdits();

    // Saves the fields as they stand and waits until it is done (the window
    // closes). When that save failed and the fields hold any text, the
    // failure: the text is then nowhere but in the window. Every call tries
    // anew, so a failure that persists is given every time.
    std::optional<SaveResult> SaveNow();

    // The fields as they stand need no draft: the file goes.
    void Discard();

    // The first failure of a run of failed saves, once.
    std::optional<SaveResult> TakeNewFailure();

  private:
    Draft FromFields() const;
    void Post(const Draft& draft, bool evenIfSettled);

    std::string path_;
    Draft settled_; // what needs no saving: on disk, reset or sent
    // Shared with the writer's jobs: the file found at start-up could not
    // be read and still stands in the way.
    std::shared_ptr<std::atomic<bool>> setAside_ = std::make_shared<std::atomic<bool>>(false);
    BackgroundWriter writer_;
};

// The "Fehler" text for a draft file the program could not read.
Text UnreadableDraftText(DraftStatus status);

// The question a close asks while the text is not on disk: why not.
Text UnsavedDraftText(const SaveResult& failure);

} // namespace morvane
