// A line-oriented view of one small local file: read it a line at a time, or
// write it a text at a time and replace the old file in one step.
//
// One LineFile object stands for one open file. The program opens or creates
// a file, reads or writes it, and closes it again within one operation of its
// own; no file stays open while the user interface waits.
//
// Names: a relative name is resolved against the current working directory at
// the moment of opening; later changes of directory do not move the file. No
// directory is created and no other place is searched.
//
// Bytes pass through unchanged in both directions (cp1252 text, no byte order
// mark, no conversion, no escaping).
//
// Reading: the whole file is read when it is opened and handed out by the
// line rule of LineReader (CR LF, LF, a lone CR or NUL end a line). A read
// error counts as a failed open.
//
// Writing: nothing reaches the named file until CloseFile() succeeds. The
// bytes go to a temporary file in the same folder, which takes the old file's
// place only when every byte was written and flushed. Whatever fails (the
// create, a write, the final replacement) leaves the old file, or none,
// exactly as it was, and no temporary file behind. The file layer adds no
// line terminators of its own.
#pragma once

#include "storage/line_reader.h"
#include "storage/save_result.h"
#include "text/text_operations.h"

#include <cstddef>
#include <memory>
#include <string_view>

class QSaveFile;

namespace morvane {

// Bytes held back per write.
inline constexpr std::size_t kLineFileBufferSize = 64 * 1024;

class LineFile {
  public:
    LineFile();
    // A file still open for writing is abandoned: the old file stays as it was.
    ~LineFile();

    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens an existing file for reading, positioned at its first byte. False
    // when it is missing, is a folder or cannot be opened; never creates one.
    // A file this object still holds open is closed first, as by CloseFile(),
    // whose outcome is then lost: close explicitly to learn it.
    [[nodiscard]] bool OpenForReading(std::string_view name);

    // Starts writing a new content for the file. With ownerOnly the file ends
    // up readable and writable by its owner only (0600), also when it replaces
    // an existing file with wider rights; otherwise a replaced file keeps its
    // rights and a new one gets the default rights for new files. Fails with
    // the reason when the temporary file cannot be made (say, in a read-only
    // folder); the old file is then untouched. A file this object still holds
    // open is closed first, as for OpenForReading().
    [[nodiscard]] SaveResult CreateForWriting(std::string_view name, bool ownerOnly);

    // The next line, without its terminator; the empty text at the end of the
    // file, on every further call, and when nothing is open for reading.
    Text ReadLine();

    // Appends exactly the bytes of text. After a failed write the later texts
    // are dropped, and CloseFile() reports the failure.
    void WriteText(std::string_view text);

    // True when the next ReadLine() would find no byte at all, or nothing is
    // open for reading. Consumes nothing.
    bool AtEnd();

    // Reading: releases the file. Writing: writes out what is still held,
    // flushes, and puts the new file in place of the old one; on any failure
    // of this save the old file stays and the result carries the reason.
    // Does nothing, successfully, when nothing is open.
    [[nodiscard]] SaveResult CloseFile();

  private:
    void FlushPending();

    Text content_;               // the whole file open for reading
    LineReader lines_{content_}; // over content_
    std::unique_ptr<QSaveFile> writer_;

    Text pending_;            // written but not yet handed to the temporary file
    SaveResult writeOutcome_; // the first write failure of the current save
};

// Writes a worked-out file image in place of the file, whole or not at all:
// a refused image (check.ok false) touches nothing and gives its reason;
// otherwise as CreateForWriting, WriteText and CloseFile.
[[nodiscard]] SaveResult SaveFileImage(std::string_view name, const FileImage& image, bool ownerOnly);

} // namespace morvane
