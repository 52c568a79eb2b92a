// The check "OK." makes before a dialog writes its file: was the file changed
// on disk since the program read it (by hand, or by another program)?
#pragma once

#include "storage/file_stamp.h"
#include "text/text_operations.h"

#include <cstddef>
#include <string_view>

class QWidget;

namespace morvane {

// True when the file is no longer the one `known` stamps. Then a "Fehler"
// box has said so, naming the file, and `known` takes the file as it is now:
// the next "OK." overwrites it, since the user was told, unless it changes
// yet again. `whatIsKept` ends the box's text: what "OK." will write.
bool ChangedMeanwhile(QWidget* parent, std::string_view fileName, std::size_t maxBytes, FileStamp& known,
                      const Text& whatIsKept);

} // namespace morvane
