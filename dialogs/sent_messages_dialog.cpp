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
    CreateButton(kSentMessagesDialog, kSentRestButton, {10, 430, 120, 20}, "Rest eintragen");
    CreateButton(kSentMessagesDialog, kAsNewMessageButton, {140, 430, 140, 20}, "Als neue Nachricht");
    CreateButton(kSentMessagesDialog, kSentCloseButton, {510, 430, 80, 20},
                 "Schlie\xDF"
                 "en");

    SetLabelBuddy(kSentSearchLabel, kSentSearchField);
    SetLabelBuddy(kSentRecipientsLabel, kSentRecipientTable);
    SetLabelBuddy(kSentMessageLabel, kSentMessageArea);
    SetAccessibleName(kSentTable, "Gesendete Nachrichten");
    SetAccessibleName(kSentRecipientTable, "Empf\xE4nger");
    SetAccessibleName(kSentRestButton, "Rest eintragen");
    SetAccessibleName(kAsNewMessageButton, "Als neue Nachricht");
    SetAccessibleName(kSentCloseButton, "Schlie\xDF"
                                        "en");
}

void ClearTable(int table) {
    std::vector<int> rows(static_cast<std::size_t>(TableRowCount(table)));
    std::iota(rows.begin(), rows.end(), 0);
    RemoveTableRows(table, rows);
}

// The sends of the log, newest first, and the ones the search keeps.
class SentList {
  public:
    explicit SentList(std::vector<SentRecord> oldestFirst) : records_(std::move(oldestFirst)) {
        std::reverse(records_.begin(), records_.end());
    }

    // Fills the table with the sends that hold the search text and selects
    // the newest of them.
    void Show(const Text& search) {
        search_ = search;
        const Text folded = FoldCase(search);
        if (!folded.empty() && searchable_.empty()) {
            searchable_.reserve(records_.size());
            for (const SentRecord& record : records_)
                searchable_.push_back(SearchableText(record));
        }
        ClearTable(kSentTable);
        shown_.clear();
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (!folded.empty() && !Finds(searchable_[i], folded))
                continue;
            shown_.push_back(i);
            Text cells[] = {SentAtText(records_[i].sentAt), records_[i].subject, DeliveredText(records_[i])};
            AddTableRowCells(kSentTable, cells);
        }
        SelectTableRow(kSentTable, shown_.empty() ? -1 : 0);
        ShowSelected();
    }

    const Text& Search() const { return search_; }

    // The send of the selected row; null when none is selected.
    const SentRecord* Selected() const {
        const int row = SelectedTableRow(kSentTable);
        return row >= 0 && static_cast<std::size_t>(row) < shown_.size() ? &records_[shown_[row]] : nullptr;
    }

    // Recipients and message of the selected send, and the buttons that
    // can act on it.
    void ShowSelected() {
        const SentRecord* record = Selected();
        if (record == detailsOf_ && record)
            return;
        detailsOf_ = record;
        ClearTable(kSentRecipientTable);
        if (record) {
            for (const SentRecipient& recipient : record->recipients) {
                Text cells[] = {RecipientText(recipient), OutcomeText(recipient)};
                AddTableRowCells(kSentRecipientTable, cells);
            }
        }
        SetText(kSentMessageArea, record ? SentMessageText(*record) : Text());
        EnableControl(kSentRestButton, record && !RestRecipients(*record).empty());
        EnableControl(kAsNewMessageButton, record != nullptr);
    }

  private:
    std::vector<SentRecord> records_; // newest first
    std::vector<Text> searchable_;    // per record, made at the first search
    std::vector<std::size_t> shown_;  // table row -> record
    Text search_;
    const SentRecord* detailsOf_ = nullptr;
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

void RunSentMessagesDialog() {
    SentLogLoad loaded = LoadSentLog();
    if (ReportUnusableLog(loaded.state))
        return;
    if (!OpenWindow(kSentMessagesDialog, {0, 0, 600, 460}, "Gesendete Nachrichten",
                    kTitleBar | kCloseBox | kCentred, kMainWindow))
        return;
    KeepOnTop(kSentMessagesDialog);
    BuildControls();
    SentList sends(std::move(loaded.records));
    sends.Show({});
    SetFocus(kSentSearchField);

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
            if (const SentRecord* record = sends.Selected()) {
                SetText(kRecipientField, RestRecipients(*record));
                open = false;
            }
            break;
        case kAsNewMessageButton:
            if (const SentRecord* record = sends.Selected())
                open = !PutAsNewMessage(*record);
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
}

} // namespace morvane
