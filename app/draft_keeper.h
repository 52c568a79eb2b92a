// The draft: recipients, subject and message kept in the data folder while
// they are being written, so that closing the window, a crash or a kill
// loses at most the last two seconds of typing. The next start puts them
// back, every character as typed (UTF-8, also what cp1252 cannot hold).
//
// Saved two seconds after an edit (edits made meanwhile go with it, so a
// long run of typing is saved every two seconds, never on every key press)
// and when the window closes; written on a thread of its own, so a large
// message never holds up typing. "Rücksetzen" and a send that reached every
// recipient remove the draft: the fields as they then stand need none until
// they change again; a send that reached only some leaves in the draft only
// the recipients worth sending again, beside subject and message. Where the
// program itself changes what is to be sent (a send has ended, "Rest
// eintragen"), the draft says so on the disk before the program goes on
// (SettleNow), so that a kill right after never brings back recipients who
// have the message.
//
// A save that fails leaves the text in the window alone: the saves while
// typing say so once per run of failures (saveFailed), and every close asks
// first (see SaveNow), since closing would lose it.
//
// A draft file that cannot be read is left as it is and the program starts
// empty; before the first new draft is saved, the old file is renamed (to
// draft.txt.unlesbar), so that neither is lost.
#pragma once

#include "storage/background_writer.h"
#include "storage/draft_file.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace morvane {

class MainWindow;
struct ComposedMessage;

inline constexpr int kDraftDelayMs = 2000;

class DraftKeeper : public QObject {
    Q_OBJECT

  public:
    // Keeps what is composed in the window in the draft file of the current
    // working folder. The window must outlive the keeper.
    explicit DraftKeeper(MainWindow& window, QObject* parent = nullptr);

    // Puts the draft into the window. A file that cannot be read leaves it
    // empty and gives its status for the caller to tell.
    DraftStatus Restore();

    // Saves kDraftDelayMs after what is composed changes.
    void WatchEdits();

    // Saves the texts as they stand and waits until it is done (the window
    // closes). When that save failed and the window holds any text, the
    // failure: the text is then nowhere but in the window. Every call tries
    // anew, so a failure that persists is given every time.
    std::optional<SaveResult> SaveNow();

    // The texts as they stand need no draft: the file goes.
    void Discard();

    // The draft is to hold `composed` from now on, whatever the window
    // holds: saved, or removed for empty fields, and on the disk when this
    // returns (a save waiting for the quiet after an edit is dropped). The
    // fields as they then stand need no saving until they change again. A
    // failure is told as a save while typing is (saveFailed).
    void SettleNow(const ComposedMessage& composed);

    // A failure SaveNow came upon that starts a run of failures and was not
    // told by saveFailed, once: for the close to say it.
    std::optional<SaveResult> TakeNewFailure();

  signals:
    // A save while typing failed, the first of a run of failures: from now
    // on a crash could lose the text. Emitted from the event loop.
    void saveFailed(const SaveResult& failure);

  private:
    Draft FromWindow() const;
    static Draft FromComposed(const ComposedMessage& composed);
    void Post(const Draft& draft, bool evenIfSettled);
    void Saved(std::uint64_t job, const SaveResult& result);
    void Note(const SaveResult& result, bool tell);

    MainWindow& window_;
    std::string path_;
    Draft settled_; // what needs no saving: on disk, reset or sent
    QTimer quiet_;
    // Saves told of in the event loop, in order; a save SaveNow waited for
    // is heard there, so its later notice is dropped.
    std::uint64_t posted_ = 0;
    std::uint64_t heard_ = 0;
    bool failing_ = false; // the last save heard of failed
    std::optional<SaveResult> untold_;
    // Shared with the writer's jobs: the file found at start-up could not
    // be read and still stands in the way.
    std::shared_ptr<std::atomic<bool>> setAside_ = std::make_shared<std::atomic<bool>>(false);
    // Last: its thread ends, with the save in hand, before the rest goes.
    BackgroundWriter writer_;
};

// The "Fehler" text for a draft file the program could not read.
QString UnreadableDraftText(DraftStatus status);

// The "Fehler" text for a failed save while typing (saveFailed).
QString DraftSaveFailedText(const SaveResult& failure);

// The question a close asks while the text is not on disk: why not.
QString UnsavedDraftText(const SaveResult& failure);

} // namespace morvane
