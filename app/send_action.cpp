#include "app/send_action.h"

#include "app/main_window.h"
#include "app/recipient_check.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "platform/toolkit.h"

namespace morvane {
namespace {

bool IsCancel(const Event& event) {
    return event.kind == EventKind::Control && event.number == kProgressCancelButton;
}

// Keeps the windows repainting during the exchange and notices "Abbrechen".
// The progress window is modal, so no other input reaches the program; any
// event taken here is dropped.
class ProgressWindow final : public SendObserver {
  public:
    ProgressWindow() {
        if (OpenWindow(kProgressWindow, {0, 0, 300, 95}, "Nachricht wird gesendet",
                       kTitleBar | kCentred | kAppModal, kMainWindow)) {
            CreateLabel(kProgressWindow, kProgressLabel, {10, 10, 280, 15}, "Verbinde mit dem Server...");
            CreateLabel(kProgressWindow, kProgressRecipientLabel, {10, 30, 280, 15}, "");
            CreateButton(kProgressWindow, kProgressCancelButton, {110, 65, 80, 20}, "Abbrechen");
        }
        ProcessPendingInput();
    }
    ~ProgressWindow() override { CloseWindow(kProgressWindow); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    bool BeforeRecipient(int index, int count, const Text& recipient) override {
        TakeQueuedEvents();
        if (cancelled_)
            return false;
        SetText(kProgressLabel, "Sende an Empf\xE4"
                                "nger " +
                                    std::to_string(index + 1) + " von " + std::to_string(count));
        SetText(kProgressRecipientLabel, recipient);
        ProcessPendingInput();
        return true;
    }

    void BetweenRecipients() override {
        if (auto event = PollEvent(); event && IsCancel(*event))
            cancelled_ = true;
    }

    void Waiting() override { ProcessPendingInput(); }

  private:
    void TakeQueuedEvents() {
        while (auto event = PollEvent())
            if (IsCancel(*event))
                cancelled_ = true;
    }

    bool cancelled_ = false;
};

// One line per recipient that got a request, with the line it answered.
Text DeliveryDetails(const SendOutcome& outcome) {
    Text details;
    for (const auto& reply : outcome.replies) {
        details += (reply.recipient.empty() ? Text("(leer)") : reply.recipient) + ": " +
                   (TrimSpaces(reply.replyLine).empty() ? Text("(keine Antwort)") : reply.replyLine) + "\n";
    }
    return details;
}

} // namespace

void RunSendAction(SenderProfile& profile, const MailServer& server) {
    if (profile.password.empty() || profile.userId.empty()) {
        ShowMessageBox("Fehler", Text(kProfileMissingText));
        return;
    }
    if (!CheckRecipientCharacters())
        return;
    const Text recipients = GetText(kRecipientField);
    const Text subject = GetText(kSubjectField);
    const Text message = GetText(kMessageArea);

    SendOutcome outcome;
    {
        ProgressWindow progress;
        outcome = SendMail(profile, profile.userId, profile.password, recipients, subject, message, server,
                           progress);
    }
    const Text shown = TrimSpaces(outcome.message).empty() ? Text(kUnknownErrorText) : outcome.message;
    ShowMessageBox("Servermeldung", shown, DeliveryDetails(outcome));
}

} // namespace morvane
