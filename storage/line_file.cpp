#include "storage/line_file.h"

#include "storage/file_failure.h"
#include "storage/whole_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>

namespace morvane {

namespace {

// Resolved now, so that a change of directory between create and close
// cannot make the save land in another folder.
QString AbsolutePath(std::string_view name) {
    const QString path = QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

LineFile::LineFile() = default;

// Dropping the QSaveFile without commit() removes the temporary file, so an
// unfinished save never replaces the old file.
LineFile::~LineFile() = default;

bool LineFile::OpenForReading(std::string_view name) {
    (void)CloseFile();
    FileContent read = ReadWholeFile(name);
    if (read.status != FileReadStatus::Read) {
        return false;
    }
    content_ = std::move(read.bytes);
    lines_ = LineReader(content_);
    return true;
}

SaveResult LineFile::CreateForWriting(std::string_view name, bool ownerOnly) {
    (void)CloseFile();
    auto file = std::make_unique<QSaveFile>(AbsolutePath(name));
    // No direct-write fallback: writing over the old file in place is exactly
    // what could destroy it half-way.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return FailureOf(*file);
    }
    // Applies to the temporary file, which later takes the old file's place,
    // so a replaced file with wider rights does not pass them on.
    if (ownerOnly && !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return FailureOf(*file);
    }
    writer_ = std::move(file);
    pending_.clear();
    writeOutcome_ = SaveResult{};
    return SaveResult{};
}

Text LineFile::ReadLine() {
    return lines_.ReadLine();
}

bool LineFile::AtEnd() {
    return lines_.AtEnd();
}

void LineFile::WriteText(std::string_view text) {
    if (!writer_ || !writeOutcome_.ok) {
        return;
    }
    pending_.append(text);
    if (pending_.size() >= kLineFileBufferSize) {
        FlushPending();
    }
}

void LineFile::FlushPending() {
    std::size_t done = 0;
    while (writeOutcome_.ok && done < pending_.size()) {
        const qint64 wrote =
            writer_->write(pending_.data() + done, static_cast<qint64>(pending_.size() - done));
        // A short write is retried, so that the error behind it (disk full,
        // file too large) surfaces with its reason on the next attempt.
        if (wrote <= 0) {
            writeOutcome_ = FailureOf(*writer_);
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    pending_.clear();
}

SaveResult LineFile::CloseFile() {
    content_.clear();
    lines_ = LineReader(content_);
    if (!writer_) {
        return SaveResult{};
    }
    FlushPending();
    SaveResult result = writeOutcome_;
    // commit() flushes and syncs the temporary file and only then renames it
    // over the old one.
    if (result.ok && !writer_->commit()) {
        result = FailureOf(*writer_);
    }
    writer_.reset();
    writeOutcome_ = SaveResult{};
    return result;
}

SaveResult SaveFileImage(std::string_view name, const FileImage& image, bool ownerOnly) {
    if (!image.check.ok)
        return image.check;
    LineFile file;
    if (SaveResult created = file.CreateForWriting(name, ownerOnly); !created.ok)
        return created;
    file.WriteText(image.bytes);
    return file.CloseFile();
}

} // namespace morvane
