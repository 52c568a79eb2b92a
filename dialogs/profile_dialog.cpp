#include "dialogs/profile_dialog.h"

#include "app/main_window.h"
#include "dialogs/changed_file_check.h"
#include "dialogs/dialog_event.h"
#include "platform/toolkit.h"
#include "storage/profile_file.h"

namespace morvane {
namespace {

// The field keeps one character: the first one once blanks are gone, so a
// digit typed after the one there is dropped and one typed in front wins.
void KeepOneServerCharacter() {
    // Cut as a reference it would turn into "&"; "OK." refuses it instead.
    if (!HoldsOnlyCp1252(kServerNumberField))
        return;
    const Text typed = GetText(kServerNumberField);
    if (TextLength(typed) >= 2)
        SetText(kServerNumberField, LeftPart(TrimSpaces(typed), 1));
}

void BuildControls(const SenderProfile& profile) {
    // A "&#N;" reference would silently change the password (and the others
    // are digits anyway), so these fields refuse what cp1252 cannot hold.
    CreateTextField(kProfileDialog, kUserIdField, {10, 25, 100, 20}, profile.userId,
                    kNumericOnly | kCp1252Only);
    CreateTextField(kProfileDialog, kPasswordField, {10, 70, 200, 20}, profile.password,
                    kMasked | kCp1252Only);
    CreateTextField(kProfileDialog, kServerNumberField, {10, 105, 20, 20}, profile.serverNumber,
                    kNumericOnly | kCp1252Only);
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

// A character cp1252 cannot hold can only have come past the fields' own
// check; saved as a reference it would silently change the value. True when
// one was found and the user told which field holds it.
bool RefuseForeignCharacters() {
    const struct {
        int field;
        const char* name;
    } fields[] = {
        {kUserIdField, "BenutzerID"}, {kPasswordField, "Passwort"}, {kServerNumberField, "Server-Nummer"}};
    for (const auto& f : fields) {
        if (!HoldsOnlyCp1252(f.field)) {
            ShowMessageBox("Fehler", "Das Feld \"" + Text(f.name) +
                                         "\" enth\xE4lt ein Zeichen, das nicht gespeichert werden kann.\n"
                                         "Das Profil wurde nicht gespeichert.");
            return true;
        }
    }
    return false;
}

// True when the profile is on disk.
bool TakeFieldsAndSave(SenderProfile& profile) {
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
    return saved.ok;
}

} // namespace

void RunProfileDialog(SenderProfile& profile, FileStamp& onDisk) {
    if (!OpenWindow(kProfileDialog, {0, 0, 500, 245}, "Konfiguration des Benutzerprofils",
                    kTitleBar | kCentred, kMainWindow))
        return;
    KeepOnTop(kProfileDialog);
    // Stays "1" even when the dialog is left without "OK.".
    DefaultServerNumber(profile);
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
            if (RefuseForeignCharacters())
                break;
            if (ChangedMeanwhile(kProfileFileName, kMaxProfileFileBytes, onDisk,
                                 "Mit \"OK.\" \xFC"
                                 "berschreibst du sie trotzdem mit den Angaben hier, mit \"Abbruch\" bleibt "
                                 "sie, wie sie jetzt ist."))
                break;
            // Stamped from the bytes written, not read back: a change made
            // by someone else right after the save still counts as theirs.
            if (TakeFieldsAndSave(profile))
                onDisk = StampOfBytes(ProfileFileImage(profile).bytes);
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
