/*
 * Takes a fresh stamp of the file and compares it with the caller's; on a difference the fresh one
 * replaces the caller's before the box opens, so one change is reported once.
 */
#include "dialogs/changed_file_check.h"

#include "widgets/message_box.h"
#include "widgets/widget_text.h"

namespace morvane {

bool ChangedMeanwhile(QWidget* parent, std::string_view fileName, std::size_t maxBytes, FileStamp& known,
                      const Text& whatIsKept) {
    const FileStamp now = StampOfFile(fileName, maxBytes);
    if (now == known)
        return false;
    known = now;
    ShowMessage(parent, QStringLiteral("Fehler"),
                ToWidgetText("Die Datei " + Text(fileName) +
                             " wurde ge\xE4ndert, seit das Programm sie gelesen hat (von Hand oder von "
                             "einem anderen Programm).\n\n" +
                             whatIsKept));
    return true;
}

} // namespace morvane
