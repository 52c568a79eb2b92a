#include "app/main_window.h"

#include "app/compose_toolbar.h"
#include "app/spell_checking.h"
#include "app/version.h"
#include "mail/mail_server.h"
#include "platform/toolkit.h"

namespace morvane {
namespace {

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
    return true;
}

void ApplySendButtonRule() {
    const bool filled =
        !IsTextEmpty(kMessageArea) && !IsTextEmpty(kRecipientField) && !IsTextEmpty(kSubjectField);
    EnableControl(kSendButton, filled);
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
