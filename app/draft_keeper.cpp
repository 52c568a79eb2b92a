#include "app/draft_keeper.h"

#include "app/main_window.h"
#include "app/set_aside_once.h"
#include "platform/toolkit.h"
#include "storage/data_folder.h"

#include <array>

namespace morvane {

DraftKeeper::DraftKeeper() : path_(PathInWorkingFolder(kDraftFileName)) {}

DraftStatus DraftKeeper::Restore() {
    const DraftLoad loaded = LoadDraft(path_);
    switch (loaded.status) {
    case DraftStatus::Read:
        SetTextUtf8(kRecipientField, loaded.draft.recipients);
        SetTextUtf8(kSubjectField, loaded.draft.subject);
        SetTextUtf8(kMessageArea, loaded.draft.message);
        // What the fields made of it, which is what a save would write.
        settled_ = FromFields();
        break;
    case DraftStatus::TooLarge:
    case DraftStatus::Undecodable:
        setAside_->store(true);
        break;
    case DraftStatus::None:
        break;
    }
    return loaded.status;
}

void DraftKeeper::WatchEdits() {
    constexpr std::array<int, 3> kFields{kRecipientField, kSubjectField, kMessageArea};
    WatchTextChanges(kFields, kDraftDelayMs, [this] { Post(FromFields(), false); });
}

std::optional<SaveResult> DraftKeeper::SaveNow() {
    // After a failed save the fields are not on disk, even if unchanged.
    const Draft fields = FromFields();
    Post(fields, writer_.LastFailure().has_value());
    writer_.Wait();
    // Empty fields have nothing to lose; their failed save (an old file
    // that would not go) is told the ordinary way.
    if (fields.IsEmpty())
        return std::nullopt;
    return writer_.LastFailure();
}

void DraftKeeper::Discard() {
    Post({}, true);
    settled_ = FromFields();
}

std::optional<SaveResult> DraftKeeper::TakeNewFailure() {
    return writer_.TakeNewFailure();
}

Draft DraftKeeper::FromFields() const {
    return {GetTextUtf8(kRecipientField), GetTextUtf8(kSubjectField), GetTextUtf8(kMessageArea)};
}

void DraftKeeper::Post(const Draft& draft, bool evenIfSettled) {
    if (draft == settled_ && !evenIfSettled)
        return;
    settled_ = draft;
    writer_.Post([path = path_, draft, setAside = setAside_]() -> SaveResult {
        if (const SaveResult moved = SetAsideOnce(path, *setAside); !moved.ok)
            return moved;
        return SaveDraft(path, draft);
    });
}

Text UnreadableDraftText(DraftStatus status) {
    const Text why =
        status == DraftStatus::TooLarge ? "ist zu gro\xDF" : "enth\xE4lt Zeichen, die kein UTF-8 sind,";
    return "Der gespeicherte Entwurf (" + Text(kDraftFileName) + ") " + why +
           " und wurde nicht gelesen; das Programm beginnt leer.\n"
           "Die Datei bleibt erhalten: sobald ein neuer Entwurf gespeichert wird, wird sie als " +
           Text(kDraftFileName) + ".unlesbar beiseitegelegt.";
}

Text UnsavedDraftText(const SaveResult& failure) {
    Text reason = failure.reason;
    // Some reasons are sentences of their own; one full stop is enough.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return "Der Entwurf kann nicht gespeichert werden: " + reason + ".";
}

} // namespace morvane
