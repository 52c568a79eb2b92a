#include "dialogs/sent_messages_dialog.h"

#include "app/main_window.h"
#include "dialogs/dialog_event.h"
#include "dialogs/sent_record_texts.h"
#include "platform/toolkit.h"
#include "storage/sent_log.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace morvane {
namespace {

void BuildControls() {
    CreateLabel(kSentMessagesDialog, kSentSearchLabel, {10, 8, 60, 15}, "Suchen:");
    CreateTextField(kSentMessagesDialog, kSentSearchField, {70, 5, 520, 20}, "");
    CreateTable(kSentMessagesDialog, kSentTable, {0, 30, 600, 170}, "Gesendet am", 115,
                kFullRowSelect | kSelectionAlwaysShown);
    AddTableColumn(kSentTable, kSentSubjectColumn, "Betreff", 400);
    AddTableColumn(kSentTable, kSentDeliveredColumn, "Zugestellt", 80);
    CreateLabel(kSentMessagesDialog, kSentRecipientsLabel, {10, 207, 280, 15}, "Empf\xE4nger:");
    CreateTable(kSentMessagesDialog, kSentRecipientTable, {0, 225, 290, 195}, "Empf\xE4nger", 95,
                kFullRowSelect);
    AddTableColumn(kSentRecipientTable, kSentOutcomeColumn, "Ergebnis", 190);
    CreateLabel(kSentMessagesDialog, kSentMessageLabel, {300, 207, 290, 15}, "Nachricht:");
    CreateTextArea(kSentMessagesDialog, kSentMessageArea, {295, 225, 305, 195}, "");
    SetReadOnly(kSentMessageArea, true);
    CreateButton(kSentMessagesDialog, kSentRestButton, {10, 530, 120, 20}, "Rest eintragen");
    CreateButton(kSentMessagesDialog, kAsNewMessageButton, {140, 530, 140, 20}, "Als neue Nachricht");
    CreateButton(kSentMessagesDialog, kSentCloseButton, {510, 530, 80, 20},
                 "Schlie\xDF"
                 "en");
    CreateLabel(kSentMessagesDialog, kSentAttemptsLabel, {10, 427, 280, 15}, "Versuche:");
    CreateTable(kSentMessagesDialog, kSentAttemptTable, {0, 445, 290, 75}, "Gesendet am", 115,
                kFullRowSelect);
    AddTableColumn(kSentAttemptTable, kAttemptDeliveredColumn, "Zugestellt", 160);

    SetLabelBuddy(kSentSearchLabel, kSentSearchField);
    SetLabelBuddy(kSentRecipientsLabel, kSentRecipientTable);
    SetLabelBuddy(kSentMessageLabel, kSentMessageArea);
    SetLabelBuddy(kSentAttemptsLabel, kSentAttemptTable);
    SetAccessibleName(kSentTable, "Gesendete Nachrichten");
    SetAccessibleName(kSentRecipientTable, "Empf\xE4nger");
    SetAccessibleName(kSentRestButton, "Rest eintragen");
    SetAccessibleName(kAsNewMessageButton, "Als neue Nachricht");
    SetAccessibleName(kSentCloseButton, "Schlie\xDF"
                                        "en");
    SetAccessibleName(kSentAttemptTable, "Versuche");
}

void ClearTable(int table) {
    std::vector<int> rows(static_cast<std::size_t>(TableRowCount(table)));
    std::iota(rows.begin(), rows.end(), 0);
    RemoveTableRows(table, rows);
}

// Subject, text and every recipient of every send of the message.
Text SearchableText(const SentMessage& message) {
    Text text;
    for (const SentRecord& send : message.sends)
        text += SearchableText(send) + "\n";
    return text;
}

// The messages of the log, newest first, and the ones the search keeps.
class SentList {
  public:
    SentList(std::vector<SentRecord> oldestFirst, const std::vector<SentLink>& links)
        : messages_(GroupSentMessages(std::move(oldestFirst), links)) {
        std::reverse(messages_.begin(), messages_.end());
    }

    // Fills the table with the messages that hold the search text and
    // selects the newest of them.
    void Show(const Text& search) {
        search_ = search;
        const Text folded = FoldCase(search);
        if (!folded.empty() && searchable_.empty()) {
            searchable_.reserve(messages_.size());
            for (const SentMessage& message : messages_)
                searchable_.push_back(SearchableText(message));
        }
        ClearTable(kSentTable);
        shown_.clear();
        for (std::size_t i = 0; i < messages_.size(); ++i) {
            if (!folded.empty() && !Finds(searchable_[i], folded))
                continue;
            shown_.push_back(i);
            const SentMessage& message = messages_[i];
            Text cells[] = {SentAtText(message.sends.back().sentAt), message.combined.subject,
                            DeliveredText(message.combined)};
            AddTableRowCells(kSentTable, cells);
        }
        SelectTableRow(kSentTable, shown_.empty() ? -1 : 0);
        ShowSelected();
    }

    const Text& Search() const { return search_; }

    // The message of the selected row; null when none is selected.
    const SentMessage* Selected() const {
        const int row = SelectedTableRow(kSentTable);
        return row >= 0 && static_cast<std::size_t>(row) < shown_.size() ? &messages_[shown_[row]] : nullptr;
    }

    // Recipients, text and sends of the selected message, and the buttons
    // that can act on it.
    void ShowSelected() {
        const SentMessage* message = Selected();
        if (message == detailsOf_ && message)
            return;
        detailsOf_ = message;
        ClearTable(kSentRecipientTable);
        ClearTable(kSentAttemptTable);
        if (message) {
            for (const SentRecipient& recipient : message->combined.recipients) {
                Text cells[] = {RecipientText(recipient), OutcomeText(recipient)};
                AddTableRowCells(kSentRecipientTable, cells);
            }
            for (const SentRecord& send : message->sends) {
                Text cells[] = {SentAtText(send.sentAt), DeliveredText(send)};
                AddTableRowCells(kSentAttemptTable, cells);
            }
        }
        SetText(kSentMessageArea, message ? SentMessageText(message->combined) : Text());
        EnableControl(kSentRestButton, message && !RestRecipients(message->combined).empty());
        EnableControl(kAsNewMessageButton, message != nullptr);
    }

  private:
    std::vector<SentMessage> messages_; // newest first
    std::vector<Text> searchable_;      // per message, made at the first search
    std::vector<std::size_t> shown_;    // table row -> message
    Text search_;
    const SentMessage* detailsOf_ = nullptr;
};

// True when the subject and message went into the main window.
bool PutAsNewMessage(const SentRecord& record) {
    if ((!IsTextEmpty(kSubjectField) || !IsTextEmpty(kMessageArea)) &&
        !AskQuestion("Als neue Nachricht",
                     "Betreff und Nachricht im Hauptfenster werden durch die gesendete Nachricht ersetzt.",
                     "Ersetzen", "Abbrechen"))
        return false;
    SetText(kSubjectField, record.subject);
    SetText(kMessageArea, record.message);
    return true;
}

bool ReportUnusableLog(SentLogState state) {
    Text why;
    if (state == SentLogState::TooLarge)
        why = " ist gr\xF6\xDF"
              "er als 16 MiB und wurde nicht gelesen";
    else if (state == SentLogState::Unreadable)
        why = " l\xE4\xDFt sich nicht lesen";
    else
        return false;
    ShowMessageBox("Fehler", "Die Datei " + Text(kSentLogFileName) + why +
                                 "; sie bleibt unver\xE4ndert.\nDie n\xE4"
                                 "chste gesendete Nachricht beginnt eine neue Datei, die alte wird dazu "
                                 "umbenannt.");
    return true;
}

} // namespace

std::optional<SentMessageLink> RunSentMessagesDialog() {
    SentLogLoad loaded = LoadSentLog();
    if (ReportUnusableLog(loaded.state))
        return std::nullopt;
    if (!OpenWindow(kSentMessagesDialog, {0, 0, 600, 560}, "Gesendete Nachrichten",
                    kTitleBar | kCloseBox | kCentred, kMainWindow))
        return std::nullopt;
    KeepOnTop(kSentMessagesDialog);
    BuildControls();
    SentList sends(std::move(loaded.records), loaded.links);
    sends.Show({});
    SetFocus(kSentSearchField);

    std::optional<SentMessageLink> continued;
    bool open = true;
    while (open) {
        const Event event = WaitDialogEvent(kSentMessagesDialog);
        if (event.kind == EventKind::CloseRequest)
            break;
        switch (event.number) {
        case kSentSearchField:
            if (const Text search = GetText(kSentSearchField); search != sends.Search())
                sends.Show(search);
            break;
        case kSentTable:
            sends.ShowSelected();
            break;
        case kSentRestButton:
            if (const SentMessage* message = sends.Selected()) {
                const SentRecord& whole = message->combined;
                SetText(kRecipientField, RestRecipients(whole));
                // A message written before follow-ups were recorded has no
                // number to name: its next send stands on its own.
                if (!message->number.empty())
                    continued = SentMessageLink{message->number, whole.subject, whole.message};
                open = false;
            }
            break;
        case kAsNewMessageButton:
            if (const SentMessage* message = sends.Selected())
                open = !PutAsNewMessage(message->combined);
            break;
        case kSentCloseButton:
            open = false;
            break;
        default:
            break;
        }
    }

    CloseWindow(kSentMessagesDialog);
    ActivateWindow(kMainWindow);
    return continued;
}

} // namespace morvane
