#include "dialogs/entry_editor_dialog.h"

#include "app/main_window.h"
#include "dialogs/dialog_event.h"
#include "dialogs/mail_group_dialog.h"
#include "platform/toolkit.h"
#include "storage/mail_group_entry.h"

namespace morvane {
namespace {

void BuildControls(const MailGroupEntry& entry) {
    CreateLabel(kEntryEditorDialog, kNicknameLabel, {10, 5, 100, 15}, "Nickname:");
    // The nickname becomes a recipient, which cannot carry a "&#N;" reference.
    CreateTextField(kEntryEditorDialog, kNicknameField, {10, 20, 100, 20}, entry.nickname, kCp1252Only);
    CreateLabel(kEntryEditorDialog, kTribeLabel, {10, 45, 100, 15}, "Stamm:");
    CreateTextField(kEntryEditorDialog, kTribeField, {10, 60, 150, 20}, entry.tribe);
    CreateLabel(kEntryEditorDialog, kNoteLabel, {10, 85, 100, 15}, "Vermerk:");
    CreateTextField(kEntryEditorDialog, kNoteField, {10, 100, 280, 20}, entry.note);
    CreateButton(kEntryEditorDialog, kEntryOkButton, {10, 125, 80, 20}, "OK.");
    CreateButton(kEntryEditorDialog, kEntryCancelButton, {100, 125, 80, 20}, "Abbruch");

    SetLabelBuddy(kNicknameLabel, kNicknameField);
    SetLabelBuddy(kTribeLabel, kTribeField);
    SetLabelBuddy(kNoteLabel, kNoteField);
    SetAccessibleName(kEntryOkButton, "OK.");
    SetAccessibleName(kEntryCancelButton, "Abbruch");
}

// The fields go into the table as typed: no trimming, no checks.
void StoreEntry(int row) {
    const Text nickname = GetText(kNicknameField);
    const Text tribe = GetText(kTribeField);
    const Text note = GetText(kNoteField);
    if (row < 0) {
        AddTableRow(kGroupTable, nickname + '\n' + tribe + '\n' + note);
    } else {
        SetTableCell(kGroupTable, row, kNicknameColumn, nickname);
        SetTableCell(kGroupTable, row, kTribeColumn, tribe);
        SetTableCell(kGroupTable, row, kNoteColumn, note);
    }
}

} // namespace

void RunEntryEditorDialog(int row) {
    MailGroupEntry entry;
    if (row >= 0) {
        entry.nickname = TableCell(kGroupTable, row, kNicknameColumn);
        entry.tribe = TableCell(kGroupTable, row, kTribeColumn);
        entry.note = TableCell(kGroupTable, row, kNoteColumn);
    }
    // Owned by the main window like every dialog, not by the mail group dialog.
    if (!OpenWindow(kEntryEditorDialog, {0, 0, 300, 150}, "Hinzuf\xFCgen...", kTitleBar | kCentred,
                    kMainWindow))
        return;
    KeepOnTop(kEntryEditorDialog);
    BuildControls(entry);

    bool open = true;
    while (open) {
        const Event event = WaitDialogEvent(kEntryEditorDialog);
        if (event.kind == EventKind::CloseRequest)
            break;
        switch (event.number) {
        case kEntryOkButton:
            // A character cp1252 cannot hold, come past the field's own check,
            // would make the nickname a "&#N;" reference and split it when sent.
            if (!HoldsOnlyCp1252(kNicknameField)) {
                ShowMessageBox("Fehler",
                               "Das Feld \"Nickname\" enth\xE4lt ein Zeichen, das nicht gespeichert "
                               "werden kann.");
                break;
            }
            StoreEntry(row);
            open = false;
            break;
        case kEntryCancelButton:
            open = false;
            break;
        default:
            break;
        }
    }

    CloseWindow(kEntryEditorDialog);
    ActivateWindow(kMailGroupDialog);
}

} // namespace morvane
