// The draft: what the compose fields held when they were last saved, so that
// closing the window or a crash does not lose a message being written.
//
// UTF-8, so that every character stays as typed, also those cp1252 cannot
// hold: the recipients and the subject, each on one line ended by CR LF, then
// the message exactly as it stands (its line breaks CR LF), with nothing
// after it. A draft with all three empty is no draft: saving it removes the
// file. The file is readable and writable by its owner only (0600): a message
// may be private. Saves are whole or not at all; the reader refuses a file it
// cannot take whole and leaves it as it is.
//
// Every operation takes the file's path (see PathInWorkingFolder), so that a
// save made on another thread lands where it was meant to.
#pragma once

#include "storage/save_result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Lies in the data folder.
inline constexpr std::string_view kDraftFileName = "draft.txt";

// Far beyond any message the game takes, and small enough to read at once.
inline constexpr std::size_t kMaxDraftFileBytes = 64 * 1024 * 1024;

// The three compose fields, in UTF-8.
struct Draft {
    std::string recipients;
    std::string subject;
    std::string message;

    bool IsEmpty() const { return recipients.empty() && subject.empty() && message.empty(); }
    bool operator==(const Draft&) const = default;
};

enum class DraftStatus {
    None,        // no file: nothing to restore
    Read,        // draft holds what the file holds
    TooLarge,    // more than kMaxDraftFileBytes; the file is untouched
    Undecodable, // not UTF-8; the file is untouched
};

struct DraftLoad {
    DraftStatus status = DraftStatus::None;
    Draft draft;
};

// The draft the bytes hold: the first two lines by the line rule of
// LineReader (missing ones empty), the rest as it stands. None when the bytes
// are not UTF-8.
std::optional<Draft> ParseDraft(std::string_view bytes);

// What SaveDraft writes. Refuses recipients or a subject holding CR, LF or
// NUL (it would shift the message into them), any part that is not UTF-8, and
// a draft larger than a load takes.
FileImage DraftFileImage(const Draft& draft);

DraftLoad LoadDraft(const std::string& path);

// Replaces the file with the draft, or removes it for an empty draft. On
// failure the old file, or none, stays as it was.
[[nodiscard]] SaveResult SaveDraft(const std::string& path, const Draft& draft);

// Removes the file; one that is not there is no failure.
[[nodiscard]] SaveResult RemoveDraft(const std::string& path);

} // namespace morvane
