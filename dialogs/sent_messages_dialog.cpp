#include "dialogs/sent_messages_dialog.h"

#include "dialogs/dialog_geometry.h"
#include "dialogs/sent_messages_model.h"
#include "dialogs/sent_record_texts.h"
#include "storage/sent_log.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/mnemonic.h"
#include "widgets/widget_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {
namespace {

// The size the dialog always had; it can grow from there, never shrink.
constexpr QSize kSmallestSize(600, 560);

// A read-only table with one selected row at a time, its columns as wide as
// their texts and `stretched` taking the room that is left.
QTreeView* MakeTable(QWidget* parent, const QString& objectName, const QString& accessibleName,
                     QAbstractItemModel* model, int stretched) {
    // A tree view stands in for a table here: without decoration and expandable items its flat
    // rows look like plain lines. Uniform row heights let the view measure one row instead of all,
    // which holds as long as no cell needs more height than the others.
    auto* table = new QTreeView(parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setRootIsDecorated(false);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = table->header();
    // A tree view's header stretches its last section by default, which would compete with the
    // column chosen to take the spare room.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Reads the column count from the model, so the model must have its columns before it comes
    // here.
    for (int column = 0; column < model->columnCount(); ++column)
        header->setSectionResizeMode(column, column == stretched ? QHeaderView::Stretch
                                                                 : QHeaderView::ResizeToContents);
    return table;
}

QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A button whose text underlines a letter; screen readers read it without.
QPushButton* AddButton(QDialogButtonBox* buttons, const QString& text, QDialogButtonBox::ButtonRole role) {
    QPushButton* button = buttons->addButton(QString(), role);
    SetMnemonicText(*button, text);
    return button;
}

class SentMessagesDialog : public QDialog {
  public:
    // The signals are connected after buildControls(), because the table gets its selection model
    // when MakeTable sets the model. Setting another model later would replace that selection
    // model and lose the connection to showSelected().
    SentMessagesDialog(QWidget* parent, std::vector<SentMessage> newestFirst, bool composeHasText)
        : QDialog(parent), composeHasText_(composeHasText),
          messages_(new SentMessagesModel(std::move(newestFirst), this)),
          shownMessages_(new SentMessagesFilter(messages_, this)),
          recipients_(new RecipientOutcomesModel(this)), attempts_(new SendAttemptsModel(this)) {
        setWindowTitle(QStringLiteral("Gesendete Nachrichten"));
        buildControls();
        connect(search_, &QLineEdit::textChanged, this, &SentMessagesDialog::showSearch);
        connect(messageTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &SentMessagesDialog::showSelected);
        selectNewest();
        search_->setFocus();
    }

    // Refers into the dialog, so take a copy before the dialog is destroyed.
    const SentMessagesChoice& choice() const { return choice_; }

  private:
    void buildControls() {
        search_ = new LineField(this);
        search_->setObjectName(QStringLiteral("searchField"));
        search_->setAccessibleName(QStringLiteral("Suchen:"));
        messageTable_ =
            MakeTable(this, QStringLiteral("messageTable"), QStringLiteral("Gesendete Nachrichten"),
                      shownMessages_, SentMessagesModel::SubjectColumn);
        recipientTable_ = MakeTable(this, QStringLiteral("recipientTable"), QStringLiteral("Empfänger"),
                                    recipients_, RecipientOutcomesModel::OutcomeColumn);
        messageText_ = new QPlainTextEdit(this);
        messageText_->setObjectName(QStringLiteral("messageText"));
        messageText_->setAccessibleName(QStringLiteral("Nachricht:"));
        messageText_->setReadOnly(true);
        messageText_->setTabChangesFocus(true);
        attemptTable_ = MakeTable(this, QStringLiteral("attemptTable"), QStringLiteral("Versuche"), attempts_,
                                  SendAttemptsModel::DeliveredColumn);

        auto* buttons = new QDialogButtonBox(this);
        // Alt with the underlined letter goes to each table and button.
        rest_ = AddButton(buttons, QStringLiteral("&Rest eintragen"), QDialogButtonBox::ActionRole);
        rest_->setObjectName(QStringLiteral("restButton"));
        asNew_ = AddButton(buttons, QStringLiteral("&Als neue Nachricht"), QDialogButtonBox::ActionRole);
        asNew_->setObjectName(QStringLiteral("asNewMessageButton"));
        QPushButton* close = AddButton(buttons, QStringLiteral("Sch&ließen"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("closeButton"));
        // Return in the search field or a table chooses nothing: no button
        // acts on its own.
        for (QPushButton* button : {rest_, asNew_, close})
            button->setAutoDefault(false);
        connect(rest_, &QPushButton::clicked, this, &SentMessagesDialog::enterRest);
        connect(asNew_, &QPushButton::clicked, this, &SentMessagesDialog::takeAsNewMessage);
        connect(buttons, &QDialogButtonBox::rejected, this, &SentMessagesDialog::reject);

        auto* searchRow = new QHBoxLayout;
        searchRow->addWidget(BuddyLabel(this, QStringLiteral("&Suchen:"), search_));
        searchRow->addWidget(search_);

        // Recipients and sends on the left, the text on the right.
        auto* details = new QGridLayout;
        details->addWidget(BuddyLabel(this, QStringLiteral("&Empfänger:"), recipientTable_), 0, 0);
        details->addWidget(recipientTable_, 1, 0);
        details->addWidget(BuddyLabel(this, QStringLiteral("&Versuche:"), attemptTable_), 2, 0);
        details->addWidget(attemptTable_, 3, 0);
        details->addWidget(BuddyLabel(this, QStringLiteral("&Nachricht:"), messageText_), 0, 1);
        details->addWidget(messageText_, 1, 1, 3, 1);
        details->setRowStretch(1, 5);
        details->setRowStretch(3, 2);
        details->setColumnStretch(0, 1);
        details->setColumnStretch(1, 1);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(searchRow);
        layout->addWidget(messageTable_, 1);
        layout->addLayout(details, 2);
        layout->addWidget(buttons);

        // The order the dialog always had.
        setTabOrder(search_, messageTable_);
        setTabOrder(messageTable_, recipientTable_);
        setTabOrder(recipientTable_, messageText_);
        setTabOrder(messageText_, rest_);
        setTabOrder(rest_, asNew_);
        setTabOrder(asNew_, close);
        setTabOrder(close, attemptTable_);
    }

    // Moves the selection to the first row shown even when the message selected before still
    // matches.
    void showSearch(const QString& search) {
        shownMessages_->setSearch(search);
        selectNewest();
    }

    // Selects the first row shown, or none, and shows its details.
    void selectNewest() {
        // The index is invalid when the filter shows no row, as with an empty log or a search
        // without a match.
        const QModelIndex first = shownMessages_->index(0, 0);
        QItemSelectionModel* selection = messageTable_->selectionModel();
        if (first.isValid())
            selection->setCurrentIndex(first,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selection->clear();
        // The call is needed although selectionChanged also leads there: with an empty log clear()
        // changes nothing and sends no signal, yet the buttons must be disabled. When the signal
        // did come, showSelected() finds the same message and returns at once.
        showSelected();
    }

    // Null when no row is selected. The table allows one selected row at a time, so the first is
    // the only one. The row is one of the filter's, which maps it back to the message.
    const SentMessage* selected() const {
        const QModelIndexList rows = messageTable_->selectionModel()->selectedRows();
        return rows.isEmpty() ? nullptr : shownMessages_->messageAt(rows.first());
    }

    // Recipients, text and sends of the selected message, and the buttons
    // that can act on it.
    void showSelected() {
        // Filling the boxes again for the same message would throw away the reader's scroll
        // position and marked text. Null is let through each time, because detailsOf_ also starts
        // as null and the first pass must still empty the boxes and disable the buttons.
        const SentMessage* message = selected();
        if (message == detailsOf_ && message)
            return;
        detailsOf_ = message;
        recipients_->showMessage(message);
        attempts_->showMessage(message);
        messageText_->setPlainText(message ? ToWidgetText(SentMessageText(message->combined)) : QString());
        // Enabled only while somebody still lacks the message; enterRest() relies on this and does
        // not check for an empty list itself.
        rest_->setEnabled(message && !RestRecipients(message->combined).empty());
        asNew_->setEnabled(message != nullptr);
    }

    // Fills the choice completely before accept(), since the caller reads it as soon as the dialog
    // has ended.
    void enterRest() {
        const SentMessage* message = selected();
        if (!message)
            return;
        const SentRecord& whole = message->combined;
        choice_.kind = SentMessagesChoice::Kind::EnterRest;
        choice_.recipients = RestRecipients(whole);
        // A message written before follow-ups were recorded has no number
        // to name: its next send stands on its own.
        if (!message->number.empty())
            choice_.link = SentMessageLink{message->number, whole.subject, whole.message};
        accept();
    }

    // Asks before it touches choice_: after "Abbrechen" the dialog stays open, and closing it then
    // still reports Nothing. Recipients and link are left as they were, so the main window gets
    // only subject and text.
    void takeAsNewMessage() {
        const SentMessage* message = selected();
        if (!message)
            return;
        if (composeHasText_ &&
            !AskQuestion(this, QStringLiteral("Als neue Nachricht"),
                         QStringLiteral("Betreff und Nachricht im Hauptfenster werden durch die gesendete "
                                        "Nachricht ersetzt."),
                         QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")))
            return;
        choice_.kind = SentMessagesChoice::Kind::AsNewMessage;
        // Without the signature block, which the next send adds.
        choice_.subject = message->combined.subject;
        choice_.message = message->combined.message;
        accept();
    }

    const bool composeHasText_;
    SentMessagesModel* messages_;
    SentMessagesFilter* shownMessages_;
    RecipientOutcomesModel* recipients_;
    SendAttemptsModel* attempts_;
    LineField* search_ = nullptr;
    QTreeView* messageTable_ = nullptr;
    QTreeView* recipientTable_ = nullptr;
    QPlainTextEdit* messageText_ = nullptr;
    QTreeView* attemptTable_ = nullptr;
    QPushButton* rest_ = nullptr;
    QPushButton* asNew_ = nullptr;
    // The message the details show now; it is compared with the selected one, not read through.
    const SentMessage* detailsOf_ = nullptr;
    SentMessagesChoice choice_;
};

// True when the log cannot be shown; the user was told why.
bool ReportUnusableLog(QWidget* parent, SentLogState state) {
    // Each reason starts with a blank because the message puts it directly behind the file name
    // ("%1%2"). Any other state returns false, and the dialog opens with what was loaded.
    QString why;
    if (state == SentLogState::TooLarge)
        why = QStringLiteral(" ist größer als 16 MiB und wurde nicht gelesen");
    else if (state == SentLogState::Unreadable)
        why = QStringLiteral(" läßt sich nicht lesen");
    else
        return false;
    ShowMessage(parent, QStringLiteral("Fehler"),
                QStringLiteral("Die Datei %1%2; sie bleibt unverändert.\nDie nächste gesendete Nachricht "
                               "beginnt eine neue Datei, die alte wird dazu umbenannt.")
                    .arg(QLatin1String(kSentLogFileName.data(), qsizetype(kSentLogFileName.size())), why));
    return true;
}

} // namespace

SentMessagesChoice RunSentMessagesDialog(QWidget* parent, QByteArray& geometry, bool composeHasText) {
    SentLogLoad loaded = LoadSentLog();
    if (ReportUnusableLog(parent, loaded.state))
        return {};
    std::vector<SentMessage> messages = GroupSentMessages(std::move(loaded.records), loaded.links);
    std::reverse(messages.begin(), messages.end());

    SentMessagesDialog dialog(parent, std::move(messages), composeHasText);
    dialog.setSizeGripEnabled(true);
    // Never smaller than it always was, nor than its texts need.
    dialog.setMinimumSize(dialog.minimumSizeHint().expandedTo(kSmallestSize));
    RestoreDialogGeometry(dialog, geometry);
    dialog.exec();
    geometry = dialog.saveGeometry();
    return dialog.choice();
}

} // namespace morvane
