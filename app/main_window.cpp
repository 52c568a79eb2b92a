#include "app/main_window.h"

#include "app/compose_toolbar.h"
#include "app/spell_checking.h"
#include "app/version.h"
#include "mail/mail_server.h"
#include "mail/recipient_list.h"
#include "platform/toolkit.h"

namespace morvane {
namespace {

// Counted by CountRecipients after each burst of edits to the field:
// at least one name, and no more than the limit.
bool recipientsSendable = false;

void CreateMenus() {
    if (!CreateMenuBar(kMainWindow, kMainMenu))
        return;
    AddMenuTitle(kMainMenu, "Mailgruppen");
    AddMenuItem(kMainMenu, kManageRecipientsCommand, "Empf\xE4nger verwalten");
    AddMenuTitle(kMainMenu, "Nachrichten");
    AddMenuItem(kMainMenu, kSentMessagesCommand, "Gesendete Nachrichten");
    AddMenuTitle(kMainMenu, "Einstellungen");
    AddMenuItem(kMainMenu, kSenderProfileCommand, "Absender Profil");
    AddMenuItem(kMainMenu, kToolButtonsCommand, "Toolbuttons anlegen");
    AddMenuItem(kMainMenu, kSpellCheckCommand, Text(kSpellCheckText));
    AddMenuTitle(kMainMenu, "Info");
    AddMenuItem(kMainMenu, kAboutCommand,
                "\xDC"
                "ber...");
    EnableMenuItem(kToolButtonsCommand, false);
}

// Coordinates are in the client area below the menu bar; the buttons sit on
// its bottom edge.
void CreateControls() {
    const int m = MenuBarHeight(kMainWindow);
    // A recipient's name cannot be written as a "&#N;" reference: its ";"
    // would split it into other recipients.
    CreateTextField(kMainWindow, kRecipientField, {100, 0, 460, 20}, "", kCp1252Only);
    CreateLabel(kMainWindow, kRecipientLabel, {0, 5, 100, 15}, "Empf\xE4nger:");
    CreateTextField(kMainWindow, kSubjectField, {100, 20, 460, 20}, "");
    CreateLabel(kMainWindow, kSubjectLabel, {0, 25, 100, 15}, "Betreff:");
    CreateLabel(kMainWindow, kMessageLabel, {0, 45, 100, 15}, "Nachricht:");
    CreateTextArea(kMainWindow, kMessageArea, {0, 60, 500, 400}, "");
    CreateButton(kMainWindow, kSendButton, {0, 480 - m, 80, 20}, "Absenden");
    CreateButton(kMainWindow, kResetButton, {90, 480 - m, 80, 20},
                 "R\xFC"
                 "cksetzen");
    CreatePanel(kMainWindow, kToolbarPanel, {500, 40, 50, 400});
    // Beside the message label, under the fields: the row beside the
    // recipient field has no room for "104 Empfänger – höchstens 99 erlaubt".
    CreateLabel(kMainWindow, kRecipientCountLabel, {100, 45, 400, 15}, "");

    // Each label names its field for accessibility tools.
    SetLabelBuddy(kRecipientLabel, kRecipientField);
    SetLabelBuddy(kSubjectLabel, kSubjectField);
    SetLabelBuddy(kMessageLabel, kMessageArea);
}

// How the controls follow a window that grows; the labels stay.
void AnchorControls() {
    AnchorControl(kRecipientField, kGrowsRight);
    AnchorControl(kSubjectField, kGrowsRight);
    AnchorControl(kMessageArea, kGrowsRight | kGrowsDown);
    AnchorControl(kSendButton, kSticksBottom);
    AnchorControl(kResetButton, kSticksBottom);
    AnchorControl(kToolbarPanel, kSticksRight);
    AnchorControl(kRecipientCountLabel, kGrowsRight);
    WrapLinesAtWidth(kMessageArea);
}

} // namespace

bool OpenMainWindow() {
    if (!OpenWindow(kMainWindow, {0, 0, kMainWindowWidth, kMainWindowHeight},
                    "Morvane Messenger (BETA-Version 1)",
                    kTitleBar | kCloseBox | kMinimizeBox | kCentred | kResizable))
        return false;
    CreateMenus();
    CreateControls();
    AnchorControls();
    BuildComposeToolbar();
    // Once per burst of edits, however they come (typed, pasted, a dialog's
    // insertion, "Rest eintragen"), in whatever loop the program is then.
    constexpr int kFields[] = {kRecipientField};
    WatchTextChanges(kFields, 0, CountRecipients);
    CountRecipients();
    return true;
}

void ApplySendButtonRule() {
    const bool filled =
        !IsTextEmpty(kMessageArea) && !IsTextEmpty(kRecipientField) && !IsTextEmpty(kSubjectField);
    EnableControl(kSendButton, filled && recipientsSendable);
}

// The count the send would reach, by the same cleaning as the send, so the
// label and "Absenden" never disagree with what goes out.
void CountRecipients() {
    const int count = CleanRecipientCount(GetText(kRecipientField));
    recipientsSendable = count > 0 && count <= kRecipientLimit;
    Text text = std::to_string(count) + " Empf\xE4nger";
    if (count > kRecipientLimit)
        text += " \x96 h\xF6"
                "chstens " +
                std::to_string(kRecipientLimit) + " erlaubt";
    SetText(kRecipientCountLabel, text);
    SetAccessibleName(kRecipientCountLabel, text);
    ApplySendButtonRule();
}

void ResetCompose() {
    SetText(kMessageArea, "");
    SetText(kRecipientField, "");
    SetText(kSubjectField, "");
}

void ShowInfoBox() {
    const Text notice = "Morvane Messenger (BETA-Version 1)\n"
                        "Geschrieben vom Morvane-Messenger-Team f\xFCr alle St\xE4mme.\n"
                        "Fragen und Fehlerberichte bitte per Ingame-Mail an das Team.";
    ShowMessageBox("Infos",
                   notice + "\nVersion " + kProgramVersion + "\nServer: " + ServerAddress(BuildMailServer()));
}

} // namespace morvane
