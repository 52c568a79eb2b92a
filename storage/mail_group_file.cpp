#include "storage/mail_group_file.h"

#include "storage/line_reader.h"
#include "storage/save_file.h"
#include "storage/whole_file.h"

#include <string>

namespace morvane {

std::optional<std::vector<MailGroupEntry>> ParseMailGroups(std::string_view bytes) {
    std::vector<MailGroupEntry> rows;
    LineReader lines(bytes);
    while (!lines.AtEnd()) {
        // Stops at once, so that a file of nothing but line breaks costs no
        // more than the limit.
        if (rows.size() == kMaxMailGroupEntries)
            return std::nullopt;
        // No test between the three reads: a short last record gets empty cells.
        MailGroupEntry entry;
        entry.nickname = lines.ReadLine();
        entry.tribe = lines.ReadLine();
        entry.note = lines.ReadLine();
        rows.push_back(std::move(entry));
    }
    return rows;
}

FileImage MailGroupFileImage(const std::vector<MailGroupEntry>& rows) {
    if (rows.size() > kMaxMailGroupEntries)
        return {{false,
                 "Die Mailgruppen haben mehr als " + std::to_string(kMaxMailGroupEntries) + " Eintr\xE4ge."},
                {}};
    FileImage image;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // File order, which must match the three reads in ParseMailGroups; the column names serve
        // only the refusal message.
        const struct {
            const Text& value;
            const char* column;
        } cells[] = {
            {rows[row].nickname, "Nickname"}, {rows[row].tribe, "Stamm"}, {rows[row].note, "Vermerk"}};
        for (const auto& cell : cells) {
            // Tested before trimming, so a break at the very end of a cell is refused as well.
            if (HoldsLineEnd(cell.value))
                return {{false, "Der Eintrag in Zeile " + std::to_string(row + 1) + ", Spalte \"" +
                                    cell.column + "\", enth\xE4lt einen Zeilenumbruch."},
                        {}};
            image.bytes += TrimSpaces(cell.value);
            image.bytes += kCrLf;
        }
        // Tested after each row, so the image outgrows the limit by one row at most. The literal
        // is split because the hex escape would otherwise swallow the "e" after it.
        if (image.bytes.size() > kMaxMailGroupFileBytes)
            return {{false, "Die Mailgruppen sind gr\xF6\xDF"
                            "er als 16 MiB."},
                    {}};
    }
    return image;
}

MailGroupLoad LoadMailGroups() {
    FileContent file = ReadWholeFile(kMailGroupFileName, kMaxMailGroupFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return {{}, true, StampOfContent(file)};
    if (file.status != FileReadStatus::Read)
        return {};
    std::optional<std::vector<MailGroupEntry>> rows = ParseMailGroups(file.bytes);
    // Too many records are reported just like too many bytes.
    if (!rows)
        return {{}, true, StampOfContent(file)};
    return {std::move(*rows), false, StampOfContent(file)};
}

SaveResult SaveMailGroups(const std::vector<MailGroupEntry>& rows) {
    return SaveFileImage(kMailGroupFileName, MailGroupFileImage(rows), /*ownerOnly=*/false);
}

} // namespace morvane
