#include "app/program.h"

#include "app/compose_aids.h"
#include "app/compose_toolbar.h"
#include "app/draft_keeper.h"
#include "app/icons/icon_data.h"
#include "app/interrupted_send.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/send_action.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/sent_messages_dialog.h"
#include "mail/network.h"
#include "platform/dictionary_folders.h"
#include "platform/process_start.h"
#include "platform/single_instance.h"
#include "storage/profile_file.h"
#include "storage/sent_log.h"
#include "widgets/application_setup.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QApplication>

namespace morvane {
namespace {

void TellTooLargeProfile(QWidget* parent) {
    ShowMessage(parent, QStringLiteral("Fehler"),
                QStringLiteral("Die Datei %1 ist zu groß und wurde nicht gelesen; sie bleibt unverändert.\n"
                               "Das Absender-Profil ist leer, bis du es unter \"Absender Profil\" neu "
                               "speicherst.")
                    .arg(ToWidgetText(kProfileFileName)));
}

// Why a start that found its folder taken, or could not lock it, opens no
// window: started from the menu, nothing else would tell.
void ExplainRefusedStart(FolderClaim claim, long long runningCopy) {
    if (claim == FolderClaim::NotReached) {
        const QString process =
            runningCopy > 0 ? QStringLiteral(" (Prozess %1)").arg(runningCopy) : QString();
        ShowMessage(nullptr, QStringLiteral("Morvane Messenger"),
                    QStringLiteral("Morvane Messenger läuft in diesem Ordner schon%1, antwortet aber nicht; "
                                   "sein Fenster kann nicht nach vorn geholt werden.\n"
                                   "Endet es gerade, starte es gleich noch einmal. Hängt es, beende es%1 "
                                   "und starte es neu.")
                        .arg(process));
    } else if (claim == FolderClaim::NoLock) {
        ShowMessage(nullptr, QStringLiteral("Fehler"),
                    QStringLiteral("Morvane Messenger kann diesen Ordner nicht für sich sperren, weder im "
                                   "Arbeitsspeicher noch im Ordner selbst, und startet deshalb nicht: zwei "
                                   "Kopien in einem Ordner würden einander die Dateien überschreiben."));
    }
}

} // namespace

Program::Program(std::optional<MailServer> sendTo)
    : server(sendTo ? *sendTo : BuildMailServer()), dictionaryFolders(SystemDictionaryFolders()) {}

Program::~Program() = default;

void Program::start() {
    const ProfileLoad loaded = LoadProfile();
    profile = loaded.profile;
    profileOnDisk = loaded.stamp;
    StartNetwork(); // loads libcurl only when the first send needs it
    window_ = std::make_unique<MainWindow>();
    window_->setPreviewSignature(profile.signature);
    settings.Load(nullptr);
    window_->previewAction()->setChecked(settings.Values().preview);
    connectWindow();
    settings.ShowWindow(*window_);
    if (loaded.tooLarge)
        TellTooLargeProfile(window_.get());
    startSession();
}

void Program::connectWindow() {
    MainWindow& window = *window_;
    connect(window.manageRecipientsAction(), &QAction::triggered, this, &Program::manageRecipients);
    connect(window.sentMessagesAction(), &QAction::triggered, this, &Program::showSentMessages);
    connect(window.senderProfileAction(), &QAction::triggered, this, &Program::editProfile);
    connect(window.sendAction(), &QAction::triggered, this, &Program::send);
    connect(&window, &MainWindow::composeReset, this, &Program::forgetComposed);
    connect(window.previewAction(), &QAction::toggled, this, [this](bool shown) {
        ProgramSettings changed = settings.Values();
        changed.preview = shown;
        settings.Keep(window_.get(), changed);
    });
    window.setCloseCheck([this] { return mayClose(); });
}

// The draft, spelling and completions, and a send that was cut off.
void Program::startSession() {
    MainWindow& window = *window_;
    aids_ = window.attachComposeAids();
    connect(&aids_->spelling, &SpellChecking::turned, this, &Program::setSpellChecking);
    QStringList insertions;
    for (const Text& piece : ComposeInsertions())
        insertions << ToWidgetText(piece);
    aids_->spelling.Start(dictionaryFolders, settings.Values().spellChecking, insertions);
    aids_->loadNicknames();
    draft_ = std::make_unique<DraftKeeper>(window);
    if (const DraftStatus status = draft_->Restore();
        status == DraftStatus::TooLarge || status == DraftStatus::Undecodable)
        ShowMessage(&window, QStringLiteral("Fehler"), UnreadableDraftText(status));
    draft_->WatchEdits();
    connect(draft_.get(), &DraftKeeper::saveFailed, this, [this](const SaveResult& failure) {
        ShowMessage(window_.get(), QStringLiteral("Fehler"), DraftSaveFailedText(failure));
    });
    // After the draft, so that its rest replaces the draft's recipients.
    AnnounceInterruptedSend(&window, [this](const InterruptedSendRest& rest) {
        enterRecipients(rest.recipients);
        continued = rest.link;
    });
    window.countRecipients();
    // Once the unfinished sends are closed; nothing else writes the log
    // before the first send, which waits for this.
    deliveredLoad_ = std::async(std::launch::async, [] { return DeliveredIndex::FromLog(LoadSentLog()); });
}

DeliveredIndex& Program::delivered() {
    if (!delivered_)
        delivered_ = deliveredLoad_.valid() ? deliveredLoad_.get() : DeliveredIndex::FromLog(LoadSentLog());
    return *delivered_;
}

void Program::send() {
    MainWindow& window = *window_;
    const ComposedMessage composed = window.composed();
    // The draft follows the send before its box shows: a kill while the box
    // is open must not bring back recipients who have the message.
    const SendSettled keepRest = [this, &composed](const SendReport& settled) {
        if (!draft_)
            return;
        if (settled.allConfirmed)
            draft_->SettleNow({});
        else if (settled.leftToSend)
            draft_->SettleNow({ToWidgetText(*settled.leftToSend), composed.subject, composed.message});
    };
    const SendReport report =
        RunSendAction(&window, profile, server, composed, continued, delivered(), keepRest);
    if (report.enterRecipients)
        enterRecipients(*report.enterRecipients);
    window.countRecipients();
    // Never left on "Absenden", where one key would send it all again.
    window.focusMessage();
}

void Program::enterRecipients(std::string_view recipients) {
    window_->setRecipients(recipients);
    if (draft_)
        draft_->SettleNow(window_->composed());
}

void Program::manageRecipients() {
    ProgramSettings changed = settings.Values();
    const MailGroupResult result = RunMailGroupDialog(window_.get(), changed.mailGroupDialogGeometry);
    settings.Keep(window_.get(), changed);
    if (result.saved && aids_)
        aids_->loadNicknames();
    window_->insertRecipients(result.nicknames);
    window_->countRecipients();
}

void Program::editProfile() {
    if (EditProfile(window_.get(), profile, profileOnDisk))
        window_->setPreviewSignature(profile.signature);
}

void Program::showSentMessages() {
    MainWindow& window = *window_;
    ProgramSettings changed = settings.Values();
    const ComposedMessage composed = window.composed();
    const bool composeHasText = !composed.subject.isEmpty() || !composed.message.isEmpty();
    const SentMessagesChoice choice =
        RunSentMessagesDialog(&window, changed.sentMessagesDialogGeometry, composeHasText);
    settings.Keep(&window, changed);
    takeSentMessagesChoice(choice);
}

void Program::takeSentMessagesChoice(const SentMessagesChoice& choice) {
    MainWindow& window = *window_;
    switch (choice.kind) {
    case SentMessagesChoice::Kind::EnterRest:
        enterRecipients(choice.recipients);
        // A message written before follow-ups were recorded has no number
        // to name: its next send stands on its own.
        if (choice.link.first.empty())
            continued.reset();
        else
            continued = choice.link;
        break;
    case SentMessagesChoice::Kind::AsNewMessage:
        window.setSubjectAndMessage(choice.subject, choice.message);
        break;
    case SentMessagesChoice::Kind::Nothing:
        break;
    }
    window.countRecipients();
}

void Program::setSpellChecking(bool on) {
    ProgramSettings changed = settings.Values();
    changed.spellChecking = on;
    settings.Keep(window_.get(), changed);
}

// "Rücksetzen" emptied the fields: nothing is continued, nothing to keep.
void Program::forgetComposed() {
    continued.reset();
    if (draft_)
        draft_->Discard();
}

bool Program::mayClose() {
    if (draft_) {
        const std::optional<SaveResult> unsaved = draft_->SaveNow();
        // Taken in any case: the question below says it, and a window kept
        // open must not tell it again.
        const std::optional<SaveResult> failed = draft_->TakeNewFailure();
        // Asked at every close: this is the last moment the text can be kept.
        if (unsaved) {
            if (!AskQuestion(window_.get(), QStringLiteral("Fehler"), UnsavedDraftText(*unsaved),
                             QStringLiteral("Trotzdem schließen"), QStringLiteral("Abbrechen")))
                return false;
        } else if (failed) {
            ShowMessage(window_.get(), QStringLiteral("Fehler"),
                        QStringLiteral("Der Entwurf konnte nicht gespeichert werden.\n") +
                            ToWidgetText(failed->reason));
        }
    }
    settings.KeepWindow(*window_);
    return true;
}

int RunProgram(std::optional<MailServer> server) {
    // Before the profile, with its password, is read.
    ForbidCoreDumps();
    MeetFileSizeLimitAsError();
    SetUpApplication(ProgramIconData());
    SingleInstance instance;
    std::unique_ptr<Program> program = std::make_unique<Program>(std::move(server));
    const FolderClaim claim = instance.Claim([&program] {
        if (program && program->mainWindow())
            program->mainWindow()->bringToFront();
    });
    if (claim == FolderClaim::Claimed) {
        program->start();
        QApplication::exec();
    } else {
        ExplainRefusedStart(claim, instance.RunningCopy());
    }
    instance.StopAnswering();
    program.reset();
    StopNetwork();
    // Housekeeping once the window is gone, so that the next run's sends are
    // quick appends; a failure here leaves the log as it was. The lock is
    // held until it is done, so that a new start cannot append meanwhile;
    // such a start waits for it.
    if (claim == FolderClaim::Claimed)
        (void)TidySentLog();
    return claim == FolderClaim::NotReached || claim == FolderClaim::NoLock ? 1 : 0;
}

} // namespace morvane
