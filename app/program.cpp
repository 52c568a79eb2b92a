#include "app/program.h"

#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/recipient_completion.h"
#include "app/send_action.h"
#include "app/send_log.h"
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
        if (std::optional<SentMessageLink> link = RunSentMessagesDialog())
            program.continued = std::move(link);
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
        program.continued.reset();
        if (program.draft)
            program.draft->Discard();
        break;
    case kSendButton:
        if (RunSendAction(program.profile, program.server, program.continued) && program.draft)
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
    // After the draft, so that "Rest eintragen" replaces its recipients.
    program.continued = AnnounceInterruptedSend();
}

// What the window keeps for the next start when it closes. False when the
// text typed is not on disk and the user keeps the window open for it.
bool EndSession(Program& program) {
    if (!program.draft)
        return true;
    const std::optional<SaveResult> unsaved = program.draft->SaveNow();
    // Taken in any case: the question below says it, and a window kept open
    // must not tell it again after the next event.
    const std::optional<SaveResult> failed = program.draft->TakeNewFailure();
    // Asked at every close, not once like the failures of the saves while
    // typing: this is the last moment the text can be kept.
    if (unsaved) {
        if (!AskQuestion("Fehler", UnsavedDraftText(*unsaved),
                         "Trotzdem schlie\xDF"
                         "en",
                         "Abbrechen"))
            return false;
    } else if (failed) {
        ShowMessageBox("Fehler", "Der Entwurf konnte nicht gespeichert werden.\n" + failed->reason);
    }
    KeepMainWindowSize(program);
    return true;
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

// Why a start that found its folder taken, or could not lock it, opens no
// window: started from the menu, nothing else would tell.
void ExplainRefusedStart(FolderClaim claim, long long runningCopy) {
    if (claim == FolderClaim::NotReached) {
        const Text process = runningCopy > 0 ? " (Prozess " + std::to_string(runningCopy) + ")" : Text();
        ShowMessageBox("Morvane Messenger",
                       "Morvane Messenger l\xE4uft in diesem Ordner schon" + process +
                           ", antwortet aber nicht; sein Fenster kann nicht nach vorn geholt werden.\n"
                           "Endet es gerade, starte es gleich noch einmal. H\xE4ngt es, beende es" +
                           process + " und starte es neu.");
    } else if (claim == FolderClaim::NoLock) {
        ShowMessageBox("Fehler", "Morvane Messenger kann diesen Ordner nicht f\xFCr sich sperren, weder im "
                                 "Arbeitsspeicher noch im Ordner selbst, und startet deshalb nicht: zwei "
                                 "Kopien in einem Ordner w\xFCrden einander die Dateien \xFC"
                                 "berschreiben.");
    }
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
        if (EndSession(program))
            return false;
        break;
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
    if (claim == FolderClaim::Claimed && StartProgram(program))
        RunMainLoop(program);
    else
        ExplainRefusedStart(claim, instance.RunningCopy());
    instance.StopAnswering();
    ShutdownProgram();
    // Housekeeping once the window is gone, so that the next run's sends are
    // quick appends; a failure here leaves the log as it was. The lock is
    // held until it is done, so that a new start cannot append meanwhile;
    // such a start waits for it.
    if (claim == FolderClaim::Claimed)
        (void)TidySentLog();
    return claim == FolderClaim::NotReached || claim == FolderClaim::NoLock ? 1 : 0;
}

} // namespace morvane
