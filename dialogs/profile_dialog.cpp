#include "dialogs/profile_dialog.h"

#include "app/main_window.h"
#include "dialogs/dialog_event.h"
#include "platform/toolkit.h"
#include "storage/profile_file.h"

namespace morvane {
namespace {

// The field keeps one character: the first one once blanks are gone, so a
// digit typed after the one there is dropped and one typed in front wins.
void KeepOneServerCharacter() {
    const Text typed = GetText(kServerNumberField);
    if (TextLength(typed) >= 2)
        SetText(kServerNumberField, LeftPart(TrimSpaces(typed), 1));
}

void BuildControls(const SenderProfile& profile) {
    CreateTextField(kProfileDialog, kUserIdField, {10, 25, 100, 20}, profile.userId, kNumericOnly);
    CreateTextField(kProfileDialog, kPasswordField, {10, 70, 200, 20}, profile.password, kMasked);
    CreateTextField(kProfileDialog, kServerNumberField, {10, 105, 20, 20}, profile.serverNumber,
                    kNumericOnly);
    CreateTextArea(kProfileDialog, kSignatureArea, {10, 150, 480, 60}, "");
    SetText(kSignatureArea, profile.signature);
    CreateLabel(kProfileDialog, kUserIdLabel, {10, 10, 480, 15}, "BenutzerID(Nicht Name):");
    CreateLabel(kProfileDialog, kPasswordLabel, {10, 55, 480, 15}, "Passwort:");
    CreateLabel(kProfileDialog, kServerNumberLabel, {10, 90, 480, 15}, "Server-Nummer (1-?):");
    CreateLabel(kProfileDialog, kSignatureLabel, {10, 135, 480, 15}, "Pers\xF6nliche Signatur:");
    CreateButton(kProfileDialog, kProfileOkButton, {10, 220, 80, 20}, "OK.");
    CreateButton(kProfileDialog, kProfileCancelButton, {100, 220, 80, 20}, "Abbruch");

    SetLabelBuddy(kUserIdLabel, kUserIdField);
    SetLabelBuddy(kPasswordLabel, kPasswordField);
    SetLabelBuddy(kServerNumberLabel, kServerNumberField);
    SetLabelBuddy(kSignatureLabel, kSignatureArea);
    SetAccessibleName(kProfileOkButton, "OK.");
    SetAccessibleName(kProfileCancelButton, "Abbruch");
}

void TakeFieldsAndSave(SenderProfile& profile) {
    profile.userId = GetText(kUserIdField);
    profile.password = GetText(kPasswordField);
    profile.serverNumber = GetText(kServerNumberField);
    profile.signature = GetText(kSignatureArea);
    const SaveResult saved = SaveProfile(profile);
    if (!saved.ok) {
        ShowMessageBox("Fehler", "Das Profil konnte nicht in der Datei " + Text(kProfileFileName) +
                                     " gespeichert werden.\n" + saved.reason +
                                     "\n\nDie neuen Angaben gelten bis zum Ende des Programms.");
    }
}

} // namespace

void RunProfileDialog(SenderProfile& profile) {
    if (!OpenWindow(kProfileDialog, {0, 0, 500, 245}, "Konfiguration des Benutzerprofils",
                    kTitleBar | kCentred, kMainWindow))
        return;
    KeepOnTop(kProfileDialog);
    // Stays "1" even when the dialog is left without "OK.".
    if (TrimSpaces(profile.serverNumber).empty())
        profile.serverNumber = "1";
    BuildControls(profile);
    // Never the server number field: its first event would cut a longer
    // number that the user has not touched.
    SetFocus(kUserIdField);

    bool open = true;
    while (open) {
        const Event event = WaitDialogEvent(kProfileDialog);
        if (event.kind == EventKind::CloseRequest)
            break;
        switch (event.number) {
        case kServerNumberField:
            KeepOneServerCharacter();
            break;
        case kProfileOkButton:
            TakeFieldsAndSave(profile);
            open = false;
            break;
        case kProfileCancelButton:
            open = false;
            break;
        default:
            break;
        }
    }

    CloseWindow(kProfileDialog);
    ActivateWindow(kMainWindow);
}

} // namespace morvane
