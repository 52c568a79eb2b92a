#include "app/send_action.h"

#include "app/main_window.h"
#include "app/recipient_check.h"
#include "app/send_log.h"
#include "mail/recipient_list.h"
#include "mail/reply_line.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "platform/toolkit.h"

#include <chrono>

namespace morvane {
namespace {

bool IsCancel(const Event& event) {
    return event.kind == EventKind::Control && event.number == kProgressCancelButton;
}

// Keeps the windows repainting during the exchange and notices "Abbrechen".
// The progress window is modal, so no other input reaches the program; any
// event taken here is dropped.
//
// A fast server answers a recipient in a fraction of a millisecond, far
// quicker than anyone reads a label, so the labels follow at most every
// kRepaintInterval; whenever the send waits, they show the recipient in
// hand. The button is still looked at after every recipient.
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
        if (cancelled_)
            return false;
        pending_ = {index, count, recipient};
        if (Clock::now() - lastShown_ >= kRepaintInterval) {
            ShowPending();
            TakeQueuedEvents();
        }
        return !cancelled_;
    }

    void BetweenRecipients() override {
        if (auto event = PollEvent(); event && IsCancel(*event))
            cancelled_ = true;
    }

    // The button is seen within one wait slice, so a slow server never holds
    // the user for longer than that.
    bool Waiting() override {
        ShowPending();
        TakeQueuedEvents();
        return !cancelled_;
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRepaintInterval{33};

    struct Progress {
        int index = -1; // -1: no recipient yet, the connecting text stays
        int count = 0;
        Text recipient;
    };

    void ShowPending() {
        if (pending_.index != shownIndex_) {
            SetText(kProgressLabel, "Sende an Empf\xE4"
                                    "nger " +
                                        std::to_string(pending_.index + 1) + " von " +
                                        std::to_string(pending_.count));
            SetText(kProgressRecipientLabel, ShownLine(pending_.recipient));
            shownIndex_ = pending_.index;
        }
        ProcessPendingInput();
        lastShown_ = Clock::now();
    }

    void TakeQueuedEvents() {
        while (auto event = PollEvent())
            if (IsCancel(*event))
                cancelled_ = true;
    }

    Progress pending_;
    int shownIndex_ = -1;
    Clock::time_point lastShown_{};
    bool cancelled_ = false;
};

// What the details say of one recipient that got a request. A reply that
// never came and one whose last line was empty look alike in the box (both
// are the unknown error); here they are told apart.
Text DeliveryNote(const RecipientReply& reply) {
    switch (reply.delivery) {
    case Delivery::Unknown:
        return "Zustellung unbekannt (abgebrochen)";
    case Delivery::NoReply:
        return "(keine Antwort)";
    case Delivery::Answered:
        break;
    }
    return TrimSpaces(reply.replyLine).empty() ? Text("(Antwort mit leerer letzter Zeile)") : reply.replyLine;
}

// One line per recipient that got a request, with what came of it, and the
// network layer's reason when a connection failed or its certificate was
// refused.
Text DeliveryDetails(const SendOutcome& outcome) {
    Text details;
    for (const auto& reply : outcome.replies)
        details += (reply.recipient.empty() ? Text("(leer)") : ShownLine(reply.recipient)) + ": " +
                   DeliveryNote(reply) + "\n";
    if (!outcome.reason.empty())
        details += "Grund: " + ShownLine(outcome.reason) + "\n";
    return details;
}

// The box that ends every send: what the server answered, who got the
// message, who was refused, and the offer to enter the ones worth sending
// again when there are any. Before any request went out (no connection, the
// spam limit, a message too long for one request, "Abbrechen" while
// connecting) the field already holds them all, and no offer is made. True
// when the rest went into the field.
bool ShowServerAnswer(const SendOutcome& outcome, const Text& recipients) {
    Text shown = TrimSpaces(outcome.message).empty() ? Text(kUnknownErrorText) : outcome.message;
    if (!outcome.advice.empty())
        shown += "\n" + outcome.advice;
    if (!outcome.summary.empty())
        shown += "\n" + outcome.summary;
    const Text title = outcome.refused ? "Fehler" : "Servermeldung";
    const Text rest =
        outcome.replies.empty() ? Text() : RecipientsToSendAgain(outcome, CleanRecipientList(recipients));
    if (rest.empty()) {
        ShowMessageBox(title, shown, DeliveryDetails(outcome));
        return false;
    }
    if (!ShowMessageBoxWithChoice(title, shown, DeliveryDetails(outcome), Text(kEnterRestButton)))
        return false;
    SetText(kRecipientField, rest);
    return true;
}

} // namespace

bool RunSendAction(SenderProfile& profile, const MailServer& server,
                   std::optional<SentMessageLink>& continued) {
    if (profile.password.empty() || profile.userId.empty()) {
        ShowMessageBox("Fehler", Text(kProfileMissingText));
        return false;
    }
    if (!CheckRecipientCharacters())
        return false;
    const Text recipients = GetText(kRecipientField);
    const Text subject = GetText(kSubjectField);
    const Text message = GetText(kMessageArea);
    // Editing the recipients keeps the link; another subject or text makes
    // a new message.
    if (continued && (continued->subject != subject || continued->message != message))
        continued.reset();
    const Text follows = continued ? continued->first : Text();

    const auto startedAt = std::chrono::system_clock::now();
    SendOutcome outcome;
    Text logProblem;
    Text number;
    {
        ProgressWindow progress;
        // Written as the send goes, so that a kill midway still leaves a
        // true record, and ended before any box.
        SendRecorder recorder(
            progress, recipients, subject, message, profile.signature,
            std::chrono::duration_cast<std::chrono::seconds>(startedAt.time_since_epoch()).count(), follows);
        outcome = SendMail(profile, profile.userId, profile.password, recipients, subject, message, server,
                           recorder);
        logProblem = recorder.Finish(outcome);
        number = recorder.Number();
    }
    if (ShowServerAnswer(outcome, recipients))
        continued = SentMessageLink{follows.empty() ? number : follows, subject, message};
    if (!logProblem.empty())
        ShowMessageBox("Fehler", logProblem);
    return !outcome.refused && outcome.recipientCount > 0 &&
           ConfirmedCount(outcome) == outcome.recipientCount;
}

} // namespace morvane
