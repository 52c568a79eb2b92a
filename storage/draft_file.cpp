/*
 * Turns a draft into file bytes and back, and loads, saves or removes its file. DraftFileImage
 * does the checks that keep ParseDraft its exact inverse, and a refusal travels inside the image,
 * so SaveDraft can pass it on unexamined. Nothing is kept between calls.
 */
#include "storage/draft_file.h"

#include "storage/data_folder.h"
#include "storage/file_failure.h"
#include "storage/line_reader.h"
#include "storage/save_file.h"
#include "storage/utf8.h"
#include "storage/whole_file.h"

#include <QByteArray>
#include <QFile>

namespace morvane {
namespace {

SaveResult Refusal(const std::string& why) {
    return {false, why};
}

} // namespace

std::optional<Draft> ParseDraft(std::string_view bytes) {
    if (!IsUtf8(bytes))
        return std::nullopt;
    LineReader lines(bytes);
    Draft draft;
    draft.recipients = lines.ReadLine();
    draft.subject = lines.ReadLine();
    // Taken unsplit, so the message keeps its own line breaks: "a\r\nb\r\nhi\r\n" gives the
    // message "hi\r\n".
    draft.message = lines.Rest();
    return draft;
}

FileImage DraftFileImage(const Draft& draft) {
    if (HoldsLineEnd(draft.recipients))
        return {Refusal("Die Empf\xE4nger enthalten einen Zeilenumbruch."), {}};
    if (HoldsLineEnd(draft.subject))
        return {Refusal("Der Betreff enth\xE4lt einen Zeilenumbruch."), {}};
    if (!IsUtf8(draft.recipients) || !IsUtf8(draft.subject) || !IsUtf8(draft.message))
        return {Refusal("Der Entwurf ist kein g\xFCltiger UTF-8-Text."), {}};
    FileImage image;
    // The 4 counts the two line ends: parts of 1, 1 and 2 bytes make a file of 8.
    const std::size_t size = draft.recipients.size() + draft.subject.size() + draft.message.size() + 4;
    // The literal is split because a hex escape takes in every hex digit after it, and the "e"
    // would be one.
    if (size > kMaxDraftFileBytes)
        return {Refusal("Der Entwurf ist gr\xF6\xDF"
                        "er als 64 MiB."),
                {}};
    image.bytes.reserve(size);
    image.bytes += draft.recipients;
    image.bytes += kCrLf;
    image.bytes += draft.subject;
    image.bytes += kCrLf;
    image.bytes += draft.message;
    return image;
}

DraftLoad LoadDraft(const std::string& path) {
    FileContent file = ReadWholeFile(path, kMaxDraftFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return {DraftStatus::TooLarge, {}};
    // The default DraftLoad has status None, so the caller sees nothing to restore.
    if (file.status != FileReadStatus::Read)
        return {};
    std::optional<Draft> draft = ParseDraft(file.bytes);
    if (!draft)
        return {DraftStatus::Undecodable, {}};
    return {DraftStatus::Read, std::move(*draft)};
}

SaveResult SaveDraft(const std::string& path, const Draft& draft) {
    if (draft.IsEmpty())
        return RemoveDraft(path);
    return SaveFileImage(path, DraftFileImage(draft), /*ownerOnly=*/true);
}

SaveResult RemoveDraft(const std::string& path) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // Lets SaveDraft succeed for an empty draft that never had a file, without syncing the folder.
    if (!file.exists())
        return {};
    if (!file.remove())
        return FailureOf(file);
    // Else a power cut could bring the draft back.
    return SyncFolderOf(path);
}

} // namespace morvane
