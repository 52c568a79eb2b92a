#include "dialogs/mail_group_dialog.h"

#include "app/main_window.h"
#include "dialogs/changed_file_check.h"
#include "dialogs/dialog_event.h"
#include "dialogs/entry_editor_dialog.h"
#include "platform/toolkit.h"
#include "storage/mail_group_file.h"

#include <vector>

namespace morvane {
namespace {

void BuildControls() {
    CreateTable(kMailGroupDialog, kGroupTable, {0, 0, 500, 240}, "Nickname", 100,
                kFullRowSelect | kSelectionAlwaysShown | kManyRowsSelectable | kSortableColumns);
    AddTableColumn(kGroupTable, kTribeColumn, "Stamm", 100);
    AddTableColumn(kGroupTable, kNoteColumn, "Vermerk", 295);
    CreateButton(kMailGroupDialog, kNewEntryButton, {0, 240, 80, 20}, "Neuer Name");
    CreateButton(kMailGroupDialog, kDeleteEntryButton, {80, 240, 80, 20}, "L\xF6schen");
    CreateButton(kMailGroupDialog, kMailGroupOkButton, {10, 275, 80, 20}, "OK.");
    CreateButton(kMailGroupDialog, kMailGroupCancelButton, {100, 275, 80, 20}, "Abbruch");
    CreateButton(kMailGroupDialog, kUseSenderButton, {200, 275, 120, 20}, "Absender nutzen");
    CreateButton(kMailGroupDialog, kCircularButton, {330, 275, 120, 20}, "Rundschreiben");

    SetAccessibleName(kGroupTable, "Mailgruppen");
    SetAccessibleName(kNewEntryButton, "Neuer Name");
    SetAccessibleName(kDeleteEntryButton, "L\xF6schen");
    SetAccessibleName(kMailGroupOkButton, "OK.");
    SetAccessibleName(kMailGroupCancelButton, "Abbruch");
    SetAccessibleName(kUseSenderButton, "Absender nutzen");
    SetAccessibleName(kCircularButton, "Rundschreiben");
}

// Each record becomes one row, its texts handed over rather than copied: an
// address book may hold 100,000 entries.
void FillTable(std::vector<MailGroupEntry>& rows) {
    for (MailGroupEntry& entry : rows) {
        Text cells[] = {std::move(entry.nickname), std::move(entry.tribe), std::move(entry.note)};
        AddTableRowCells(kGroupTable, cells);
    }
}

std::vector<MailGroupEntry> TableRows() {
    std::vector<MailGroupEntry> rows;
    const int count = TableRowCount(kGroupTable);
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        rows.push_back({TableCell(kGroupTable, row, kNicknameColumn),
                        TableCell(kGroupTable, row, kTribeColumn), TableCell(kGroupTable, row, kNoteColumn)});
    }
    return rows;
}

// True when the rows are on disk; otherwise the user has been told and the
// table still holds them.
bool SaveTable() {
    const SaveResult saved = SaveMailGroups(TableRows());
    if (!saved.ok) {
        ShowMessageBox("Fehler", "Die Mailgruppen konnten nicht in der Datei " + Text(kMailGroupFileName) +
                                     " gespeichert werden.\n" + saved.reason +
                                     "\n\nDie Eintr\xE4ge bleiben im Fenster. Mit \"OK.\" kannst du es "
                                     "erneut versuchen, mit \"Abbruch\" verwirfst du die \xC4nderungen.");
    }
    return saved.ok;
}

// Puts nicknames into the recipient field at its caret. A ";" goes in front
// whenever the recipients so far do not already end with one, wherever the
// caret is, so that the last name typed is never glued to the first one
// inserted. An empty insertion still replaces a selection in the field.
void InsertRecipients(const Text& nicknames) {
    const Text recipients = GetText(kRecipientField);
    const bool separate =
        !nicknames.empty() && TextLength(recipients) >= 1 && RightPart(recipients, 1) != ";";
    InsertAtCaret(kRecipientField, separate ? ";" + nicknames : nicknames);
}

// Each selected nickname as it stands, in table order, each followed by ";".
// Without a selected row the field stays as it is, its selection included.
void UseSelectedSenders() {
    const std::vector<int> rows = SelectedTableRows(kGroupTable);
    if (rows.empty())
        return;
    Text nicknames;
    for (const int row : rows)
        nicknames += TableCell(kGroupTable, row, kNicknameColumn) + ";";
    InsertRecipients(nicknames);
}

// Every nickname, trimmed, each followed by ";".
void UseAllNicknames() {
    Text nicknames;
    const int count = TableRowCount(kGroupTable);
    for (int row = 0; row < count; ++row)
        nicknames += TrimSpaces(TableCell(kGroupTable, row, kNicknameColumn)) + ";";
    InsertRecipients(nicknames);
}

// The editor works on a row number: a click on a column title meanwhile must
// not move another row under it.
void EditEntry(int row) {
    HoldTableOrder(kGroupTable, true);
    RunEntryEditorDialog(row);
    HoldTableOrder(kGroupTable, false);
    KeepOnTop(kMailGroupDialog);
}

} // namespace

bool RunMailGroupDialog() {
    // Refused before the window opens, so that a table loaded in part can
    // never be saved over the file.
    MailGroupLoad loaded = LoadMailGroups();
    if (loaded.tooLarge) {
        ShowMessageBox("Fehler", "Die Datei " + Text(kMailGroupFileName) +
                                     " ist zu gro\xDF und wurde nicht gelesen; sie bleibt unver\xE4ndert.");
        return false;
    }
    if (!OpenWindow(kMailGroupDialog, {0, 0, 500, 300}, "Konfiguration der Mailgruppen", kTitleBar | kCentred,
                    kMainWindow))
        return false;
    KeepOnTop(kMailGroupDialog);
    BuildControls();
    FillTable(loaded.rows);

    bool open = true;
    bool saved = false;
    while (open) {
        const Event event = WaitDialogEvent(kMailGroupDialog);
        if (event.kind == EventKind::CloseRequest)
            break;
        switch (event.number) {
        case kGroupTable:
            if (event.subtype == EventSubtype::DoubleClick)
                EditEntry(SelectedTableRow(kGroupTable));
            break;
        case kNewEntryButton:
            EditEntry(kNewRow);
            break;
        case kDeleteEntryButton:
            RemoveTableRows(kGroupTable, SelectedTableRows(kGroupTable));
            break;
        case kUseSenderButton:
            UseSelectedSenders();
            open = false;
            break;
        case kCircularButton:
            UseAllNicknames();
            open = false;
            break;
        case kMailGroupOkButton:
            if (ChangedMeanwhile(kMailGroupFileName, kMaxMailGroupFileBytes, loaded.stamp,
                                 "Mit \"OK.\" \xFC"
                                 "berschreibst du sie trotzdem mit den Eintr\xE4gen hier, mit \"Abbruch\" "
                                 "bleibt sie, wie sie jetzt ist."))
                break;
            saved = SaveTable();
            open = !saved;
            break;
        case kMailGroupCancelButton:
            open = false;
            break;
        default:
            break;
        }
    }

    CloseWindow(kMailGroupDialog);
    ActivateWindow(kMainWindow);
    return saved;
}

} // namespace morvane
