#include "dialogs/mail_group_dialog.h"

#include "dialogs/changed_file_check.h"
#include "dialogs/dialog_geometry.h"
#include "dialogs/end_buttons.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_model.h"
#include "dialogs/mail_group_table.h"
#include "dialogs/member_insert_dialog.h"
#include "dialogs/tribe_choice.h"
#include "storage/mail_group_file.h"
#include "widgets/message_box.h"
#include "widgets/mnemonic.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {
namespace {

// Closing words of the box about a changed file; `button` is the caption the user pressed, so the
// advice names the button that will overwrite.
Text KeptOnSecondTry(const QString& button) {
    return FromWidgetText(
        QStringLiteral("Mit \"%1\" überschreibst du sie trotzdem mit den Einträgen hier, mit "
                       "\"Abbruch\" bleibt sie, wie sie jetzt ist.")
            .arg(button));
}

} // namespace

MailGroupDialog::MailGroupDialog(std::vector<MailGroupEntry> rows, FileStamp stamp, QWidget* parent)
    : QDialog(parent), model_(new MailGroupModel(std::move(rows), this)),
      sorted_(new MailGroupSortModel(this)), shown_(new TribeFilterModel(*model_, this)),
      tribeChoice_(new TribeChoice(this)), stamp_(stamp) {
    setObjectName(QStringLiteral("mailGroupDialog"));
    setWindowTitle(QStringLiteral("Konfiguration der Mailgruppen"));
    sorted_->setSourceModel(model_);
    shown_->setSourceModel(sorted_);
    table_ = new MailGroupTable(*model_, shown_, this);
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTreeView::doubleClicked, this, &MailGroupDialog::editRow);

    auto* tribeLabel = new QLabel(QStringLiteral("&Stamm:"), this);
    tribeLabel->setObjectName(QStringLiteral("tribeChoiceLabel"));
    tribeLabel->setBuddy(tribeChoice_);
    connect(tribeChoice_, &TribeChoice::tribeChosen, this, [this] {
        shown_->setTribe(tribeChoice_->tribe());
        updateActions();
    });

    recount_.setSingleShot(true);
    recount_.setInterval(0);
    connect(&recount_, &QTimer::timeout, this, &MailGroupDialog::countTribes);
    const auto changed = [this] {
        unsaved_ = true;
        recount_.start();
    };
    connect(model_, &MailGroupModel::dataChanged, this, changed);
    connect(model_, &MailGroupModel::rowsInserted, this, changed);
    connect(model_, &MailGroupModel::rowsRemoved, this, changed);
    connect(model_, &MailGroupModel::modelReset, this, changed);
    connect(sorted_, &MailGroupSortModel::orderChanged, this, [this] { unsaved_ = true; });
    countTribes();

    editAction_ = tableAction(QStringLiteral("&Bearbeiten..."), QKeySequence(Qt::Key_F2),
                              QStringLiteral("editEntryAction"));
    QAction* deleteAction =
        tableAction(QStringLiteral("&Löschen"), QKeySequence::Delete, QStringLiteral("deleteEntryAction"));
    // Ahead of the table's own actions in its context menu.
    table_->insertActions(table_->actions().value(0), {editAction_, deleteAction});
    connect(editAction_, &QAction::triggered, this, &MailGroupDialog::editCurrentRow);
    connect(deleteAction, &QAction::triggered, this, &MailGroupDialog::deleteSelectedRows);

    QPushButton* newButton = addButton(QStringLiteral("&Neuer Name"), QStringLiteral("newEntryButton"));
    editButton_ = addButton(QStringLiteral("&Bearbeiten..."), QStringLiteral("editEntryButton"));
    QPushButton* deleteButton = addButton(QStringLiteral("&Löschen"), QStringLiteral("deleteEntryButton"));
    QPushButton* membersButton =
        addButton(QStringLiteral("Mitglieder &einfügen..."), QStringLiteral("insertMembersButton"));
    connect(newButton, &QPushButton::clicked, this, &MailGroupDialog::addRow);
    connect(editButton_, &QPushButton::clicked, editAction_, &QAction::trigger);
    connect(deleteButton, &QPushButton::clicked, deleteAction, &QAction::trigger);
    connect(membersButton, &QPushButton::clicked, this, &MailGroupDialog::insertMembers);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MailGroupDialog::updateActions);
    connect(shown_, &TribeFilterModel::layoutChanged, this, &MailGroupDialog::updateActions);
    connect(shown_, &TribeFilterModel::rowsRemoved, this, &MailGroupDialog::updateActions);
    connect(shown_, &TribeFilterModel::modelReset, this, &MailGroupDialog::updateActions);
    updateActions();

    const EndButtons buttons = AddEndButtons(*this, QStringLiteral("&OK."), QStringLiteral("okButton"),
                                             QStringLiteral("&Abbruch"), QStringLiteral("cancelButton"));
    buttons.box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QPushButton* ok = buttons.accept;
    QPushButton* cancel = buttons.reject;

    QPushButton* useSender = addButton(QStringLiteral("Absen&der nutzen"), QStringLiteral("useSenderButton"));
    QPushButton* circular = addButton(QStringLiteral("&Rundschreiben"), QStringLiteral("circularButton"));
    connect(useSender, &QPushButton::clicked, this, [this] {
        std::vector<Text> nicknames;
        for (int row : table_->selectedModelRows())
            nicknames.push_back(model_->entry(row)->nickname);
        endWithNicknames(std::move(nicknames), QStringLiteral("Absender nutzen"));
    });
    connect(circular, &QPushButton::clicked, this, [this] {
        std::vector<Text> nicknames;
        for (const MailGroupEntry& entry : rowsShown())
            nicknames.push_back(TrimSpaces(entry.nickname));
        endWithNicknames(std::move(nicknames), QStringLiteral("Rundschreiben"));
    });

    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(tribeLabel);
    choiceRow->addWidget(tribeChoice_);
    choiceRow->addStretch();
    auto* rowButtons = new QHBoxLayout;
    for (QPushButton* button : {newButton, editButton_, deleteButton, membersButton})
        rowButtons->addWidget(button);
    rowButtons->addStretch();
    auto* endButtons = new QHBoxLayout;
    endButtons->addWidget(buttons.box);
    endButtons->addWidget(useSender);
    endButtons->addWidget(circular);
    endButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choiceRow);
    layout->addWidget(table_, 1);
    layout->addLayout(rowButtons);
    layout->addSpacing(layout->spacing());
    layout->addLayout(endButtons);

    QWidget* order[] = {tribeChoice_,  table_, newButton, editButton_, deleteButton,
                        membersButton, ok,     cancel,    useSender,   circular};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    table_->setFocus();
}

QPushButton* MailGroupDialog::addButton(const QString& text, const QString& objectName) {
    auto* button = new QPushButton(this);
    SetMnemonicText(*button, text);
    button->setObjectName(objectName);
    // Return stays "OK.", wherever the focus is.
    button->setAutoDefault(false);
    return button;
}

QAction* MailGroupDialog::tableAction(const QString& text, const QKeySequence& key,
                                      const QString& objectName) {
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcut(key);
    // The key works where the rows are, not in the tribe choice.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

// Saves even when nothing was changed, unlike the two nickname buttons. When save() returns false
// the dialog stays open.
void MailGroupDialog::accept() {
    if (save(QStringLiteral("OK.")))
        QDialog::accept();
}

// Reached by "Abbruch", Escape and the close box. Without unsaved changes it ends at once;
// otherwise only a completed save or "Verwerfen" gets as far as QDialog::reject. After a save the
// dialog still ends as rejected, so callers learn of it from outcome_.saved and not from the
// result code.
void MailGroupDialog::reject() {
    if (unsaved_) {
        switch (AskToSaveChanges(this, windowTitle())) {
        case SaveChoice::Save:
            if (!save(QStringLiteral("Speichern")))
                return;
            break;
        case SaveChoice::Discard:
            break;
        case SaveChoice::Cancel:
            return;
        }
    }
    QDialog::reject();
}

// The position of the event is already in viewport coordinates, which is what indexAt expects.
// Returning true keeps the view from handling the double-click as well.
bool MailGroupDialog::eventFilter(QObject* watched, QEvent* event) {
    // A double-click below the rows adds one.
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !table_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
        addRow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MailGroupDialog::editRow(const QModelIndex& shown) {
    // The model row, not the row shown: it stays the same row whatever
    // order the table is in meanwhile.
    const int row = table_->modelRow(shown);
    const MailGroupEntry* entry = model_->entry(row);
    if (!entry)
        return;
    if (std::optional<MailGroupEntry> edited = EditMailGroupEntry(this, *entry, tribeNames()))
        model_->setEntry(row, std::move(*edited));
}

void MailGroupDialog::editCurrentRow() {
    editRow(table_->currentIndex());
}

void MailGroupDialog::addRow() {
    if (std::optional<MailGroupEntry> added = EditMailGroupEntry(this, {}, tribeNames()))
        model_->appendEntry(std::move(*added));
}

void MailGroupDialog::deleteSelectedRows() {
    const std::vector<int> rows = table_->selectedModelRows();
    if (rows.empty())
        return;
    model_->removeEntries(rows);
    // Every selected row is gone: none the user did not choose takes over.
    table_->selectionModel()->clearSelection();
}

void MailGroupDialog::insertMembers() {
    const std::optional<Text> chosen = tribeChoice_->tribe();
    std::optional<std::vector<MailGroupEntry>> members =
        AskForMembers(this, model_->entries(), tribeNames(), chosen ? ToWidgetText(*chosen) : QString());
    if (!members || members->empty())
        return;
    const int first = model_->rowCount();
    const Text tribe(TribeOf(members->front()));
    model_->appendEntries(std::move(*members));
    // Sorted, the new rows take their places among the others.
    if (const int column = table_->header()->sortIndicatorSection(); column >= 0)
        sorted_->sort(column, table_->header()->sortIndicatorOrder());
    if (chosen && *chosen != tribe) {
        countTribes();
        tribeChoice_->choose(tribe);
    }
    const QModelIndex firstNew = shown_->mapFromSource(sorted_->mapFromSource(model_->index(first, 0)));
    table_->selectionModel()->setCurrentIndex(firstNew, QItemSelectionModel::NoUpdate);
    table_->scrollTo(firstNew);
}

// The nicknames were collected before the save and are handed over only once it has succeeded, so
// a failed save leaves outcome_ without them.
void MailGroupDialog::endWithNicknames(std::vector<Text> nicknames, const QString& button) {
    if (unsaved_ && !save(button))
        return;
    outcome_.nicknames = std::move(nicknames);
    // Calls done directly: accept() would save a second time, or write the file although nothing
    // was changed.
    QDialog::done(QDialog::Accepted);
}

bool MailGroupDialog::save(const QString& button) {
    if (ChangedMeanwhile(this, kMailGroupFileName, kMaxMailGroupFileBytes, stamp_, KeptOnSecondTry(button)))
        return false;
    const SaveResult saved = SaveMailGroups(rowsInOrder());
    if (!saved.ok) {
        ShowMessage(this, QStringLiteral("Fehler"),
                    QStringLiteral("Die Mailgruppen konnten nicht in der Datei %1 gespeichert werden.\n%2\n\n"
                                   "Die Einträge bleiben im Fenster. Mit \"%3\" kannst du es erneut "
                                   "versuchen, mit \"Abbruch\" verwirfst du die Änderungen.")
                        .arg(ToWidgetText(kMailGroupFileName), ToWidgetText(saved.reason), button));
        return false;
    }
    unsaved_ = false;
    outcome_.saved = true;
    return true;
}

void MailGroupDialog::countTribes() {
    recount_.stop();
    tribes_ = CountTribes(model_->entries());
    tribeChoice_->setTribes(tribes_);
}

QStringList MailGroupDialog::tribeNames() {
    if (recount_.isActive())
        countTribes();
    QStringList names;
    for (const TribeCount& count : tribes_)
        if (!count.tribe.empty())
            names << ToWidgetText(count.tribe);
    return names;
}

void MailGroupDialog::updateActions() {
    const bool current = table_->currentIndex().isValid();
    if (editAction_)
        editAction_->setEnabled(current);
    if (editButton_)
        editButton_->setEnabled(current);
}

std::vector<MailGroupEntry> MailGroupDialog::rowsInOrder() const {
    std::vector<MailGroupEntry> rows;
    const int count = sorted_->rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(*model_->entry(sorted_->mapToSource(sorted_->index(row, 0)).row()));
    return rows;
}

std::vector<MailGroupEntry> MailGroupDialog::rowsShown() const {
    std::vector<MailGroupEntry> rows;
    for (int row : table_->shownModelRows())
        rows.push_back(*model_->entry(row));
    return rows;
}

MailGroupResult RunMailGroupDialog(QWidget* parent, QByteArray& geometry) {
    // Refused before the window opens, so that rows loaded in part can never
    // be saved over the file.
    MailGroupLoad loaded = LoadMailGroups();
    if (loaded.tooLarge) {
        ShowMessage(
            parent, QStringLiteral("Fehler"),
            QStringLiteral("Die Datei %1 ist zu groß und wurde nicht gelesen; sie bleibt unverändert.")
                .arg(ToWidgetText(kMailGroupFileName)));
        return {};
    }
    MailGroupDialog dialog(std::move(loaded.rows), loaded.stamp, parent);
    RestoreDialogGeometry(dialog, geometry, dialog.sizeHint());
    dialog.exec();
    geometry = dialog.saveGeometry();
    return dialog.outcome();
}

} // namespace morvane
