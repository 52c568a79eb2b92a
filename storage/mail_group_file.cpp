#include "storage/mail_group_file.h"

#include "storage/line_file.h"

namespace morvane {

std::vector<MailGroupEntry> LoadMailGroups() {
    std::vector<MailGroupEntry> rows;
    LineFile file;
    if (!file.OpenForReading(kMailGroupFileName)) {
        return rows;
    }
    while (!file.AtEnd()) {
        // No test between the three reads: a short last record gets empty cells.
        MailGroupEntry entry;
        entry.nickname = file.ReadLine();
        entry.tribe = file.ReadLine();
        entry.note = file.ReadLine();
        rows.push_back(std::move(entry));
    }
    (void)file.CloseFile();
    return rows;
}

SaveResult SaveMailGroups(const std::vector<MailGroupEntry>& rows) {
    LineFile file;
    if (SaveResult created = file.CreateForWriting(kMailGroupFileName, /*ownerOnly=*/false); !created.ok) {
        return created;
    }
    for (const MailGroupEntry& row : rows) {
        for (const Text* cell : {&row.nickname, &row.tribe, &row.note}) {
            file.WriteText(TrimSpaces(*cell));
            file.WriteText(kCrLf);
        }
    }
    return file.CloseFile();
}

} // namespace morvane
