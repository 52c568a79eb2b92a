#include "app/program.h"

#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/recipient_completion.h"
#include "app/send_action.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/sent_messages_dialog.h"
#include "mail/network.h"
#include "platform/single_instance.h"
#include "storage/profile_file.h"
#include "storage/sent_log.h"

namespace morvane {
namespace {

void HandleCommand(Program& program, int command) {
    switch (command) {
    case kManageRecipientsCommand:
        if (RunMailGroupDialog())
            LoadRecipientCompletions();
        break;
    case kSenderProfileCommand:
        RunProfileDialog(program.profile, program.profileOnDisk);
        break;
    case kSentMessagesCommand:
        RunSentMessagesDialog();
        break;
    case kAboutCommand:
        ShowInfoBox();
        break;
    case kSpellCheckCommand:
        ToggleSpellChecking(program);
        break;
    default:
        if (IsComposeCommand(command))
            RunComposeCommand(command, program.tags);
        break;
    }
}

void HandleControl(Program& program, int control) {
    switch (control) {
    case kResetButton:
        ResetCompose();
        if (program.draft)
            program.draft->Discard();
        break;
    case kSendButton:
        if (RunSendAction(program.profile, program.server) && program.draft)
            program.draft->Discard();
        break;
    default:
        break;
    }
}

// The draft, the settings and the personal word list: the program's own
// files beside the profile and the mail groups.
void StartSession(Program& program) {
    LoadProgramSettings(program);
    RestoreMainWindowSize(program.settings);
    StartSpellChecking(program);
    program.draft = std::make_unique<DraftKeeper>();
    if (const DraftStatus status = program.draft->Restore();
        status == DraftStatus::TooLarge || status == DraftStatus::Undecodable)
        ShowMessageBox("Fehler", UnreadableDraftText(status));
    program.draft->WatchEdits();
}

// What the window keeps for the next start when it closes.
void EndSession(Program& program) {
    if (!program.draft)
        return;
    program.draft->SaveNow();
    if (const std::optional<SaveResult> failed = program.draft->TakeNewFailure())
        ShowMessageBox("Fehler", "Der Entwurf konnte nicht gespeichert werden.\n" + failed->reason);
    KeepMainWindowSize(program);
}

// Work that follows any event: words added from a context menu, and a draft
// save that failed meanwhile.
void AfterEvent(Program& program) {
    KeepAddedWords(program);
    if (!program.draft)
        return;
    if (const std::optional<SaveResult> failed = program.draft->TakeNewFailure())
        ShowMessageBox("Fehler",
                       "Der Entwurf konnte nicht gespeichert werden; ein Absturz k\xF6nnte den Text "
                       "verlieren.\n" +
                           failed->reason);
}

} // namespace

bool StartProgram(Program& program) {
    InitToolkit();
    SetProgramIcon(ProgramIconData());
    const ProfileLoad loaded = LoadProfile();
    program.profile = loaded.profile;
    program.profileOnDisk = loaded.stamp;
    StartNetwork(); // loads libcurl only when the first send needs it
    if (!OpenMainWindow())
        return false;
    if (loaded.tooLarge) {
        ShowMessageBox("Fehler", "Die Datei " + Text(kProfileFileName) +
                                     " ist zu gro\xDF und wurde nicht gelesen; sie bleibt unver\xE4ndert.\n"
                                     "Das Absender-Profil ist leer, bis du es unter \"Absender Profil\" "
                                     "neu speicherst.");
    }
    LoadRecipientCompletions();
    StartSession(program);
    return true;
}

bool HandleMainEvent(Program& program, const Event& event) {
    switch (event.kind) {
    case EventKind::CloseRequest:
        EndSession(program);
        return false;
    case EventKind::Control:
        HandleControl(program, event.number);
        break;
    case EventKind::Command:
        HandleCommand(program, event.number);
        break;
    case EventKind::Other:
        break;
    }
    // Typing, a dialog or "Rest eintragen" may have changed the recipients;
    // input and painting change no field, and the cheap rule will do.
    if (event.kind == EventKind::Other)
        ApplySendButtonRule();
    else
        CountRecipients();
    AfterEvent(program);
    return true;
}

void RunMainLoop(Program& program) {
    while (HandleMainEvent(program, WaitEvent())) {
    }
}

void ShutdownProgram() {
    StopNetwork();
    FreeImages();
    ShutdownToolkit();
}

int RunProgram() {
    Program program;
    program.server = BuildMailServer();
    SingleInstance instance;
    InitToolkit();
    const FolderClaim claim = instance.Claim([] { BringToFront(kMainWindow); });
    if (claim != FolderClaim::RunsAlready && StartProgram(program))
        RunMainLoop(program);
    instance.StopAnswering();
    ShutdownProgram();
    // Housekeeping once the window is gone, so that the next run's sends are
    // quick appends; a failure here leaves the log as it was.
    if (claim != FolderClaim::RunsAlready)
        (void)TidySentLog();
    return 0;
}

} // namespace morvane
