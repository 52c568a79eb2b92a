#include "dialogs/mail_group_dialog.h"

#include "dialogs/changed_file_check.h"
#include "dialogs/dialog_geometry.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_model.h"
#include "storage/mail_group_file.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {
namespace {

// The columns' widths in average characters: a nickname, a tribe, a note.
constexpr int kColumnCharacters[] = {14, 14, 42};
// Rows the table shows at least.
constexpr int kSmallestRowsShown = 8;

QTreeView* MakeTable(QWidget* parent, QAbstractItemModel* rows) {
    auto* table = new QTreeView(parent);
    table->setObjectName(QStringLiteral("groupTable"));
    table->setAccessibleName(QStringLiteral("Mailgruppen"));
    table->setRootIsDecorated(false);
    table->setItemsExpandable(false);
    // Lets the view place 100,000 rows without measuring each.
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setModel(rows);
    QHeaderView* header = table->header();
    header->setSectionsMovable(false);
    const int character = table->fontMetrics().averageCharWidth();
    int columnsWidth = 0;
    for (int column = 0; column < MailGroupModel::ColumnCount; ++column) {
        header->resizeSection(column, kColumnCharacters[column] * character);
        columnsWidth += header->sectionSize(column);
    }
    // No column is marked before the first click, and turning sorting on
    // must not sort by one.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    const int frame = 2 * table->frameWidth();
    table->setMinimumSize(columnsWidth + frame + table->verticalScrollBar()->sizeHint().width(),
                          header->sizeHint().height() + frame +
                              kSmallestRowsShown * (table->fontMetrics().height() + 4));
    return table;
}

Text KeptOnSecondTry(const QString& button) {
    return FromWidgetText(
        QStringLiteral("Mit \"%1\" überschreibst du sie trotzdem mit den Einträgen hier, mit "
                       "\"Abbruch\" bleibt sie, wie sie jetzt ist.")
            .arg(button));
}

} // namespace

MailGroupDialog::MailGroupDialog(std::vector<MailGroupEntry> rows, FileStamp stamp, QWidget* parent)
    : QDialog(parent), model_(new MailGroupModel(std::move(rows), this)),
      sorted_(new MailGroupSortModel(this)), stamp_(stamp) {
    setObjectName(QStringLiteral("mailGroupDialog"));
    setWindowTitle(QStringLiteral("Konfiguration der Mailgruppen"));
    sorted_->setSourceModel(model_);
    table_ = MakeTable(this, sorted_);
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTreeView::doubleClicked, this, &MailGroupDialog::editRow);

    const auto changed = [this] { unsaved_ = true; };
    connect(model_, &MailGroupModel::dataChanged, this, changed);
    connect(model_, &MailGroupModel::rowsInserted, this, changed);
    connect(model_, &MailGroupModel::rowsRemoved, this, changed);
    connect(model_, &MailGroupModel::modelReset, this, changed);
    connect(sorted_, &MailGroupSortModel::orderChanged, this, changed);

    QPushButton* newButton = addButton(QStringLiteral("Neuer Name"), QStringLiteral("newEntryButton"));
    QPushButton* deleteButton = addButton(QStringLiteral("Löschen"), QStringLiteral("deleteEntryButton"));
    connect(newButton, &QPushButton::clicked, this, &MailGroupDialog::addRow);
    connect(deleteButton, &QPushButton::clicked, this, &MailGroupDialog::deleteSelectedRows);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    QPushButton* ok = buttons->addButton(QStringLiteral("OK."), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAccessibleName(cancel->text());
    buttons->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QPushButton* useSender = addButton(QStringLiteral("Absender nutzen"), QStringLiteral("useSenderButton"));
    QPushButton* circular = addButton(QStringLiteral("Rundschreiben"), QStringLiteral("circularButton"));
    connect(useSender, &QPushButton::clicked, this, [this] {
        std::vector<Text> nicknames;
        for (int row : selectedRows())
            nicknames.push_back(model_->entry(row)->nickname);
        endWithNicknames(std::move(nicknames), QStringLiteral("Absender nutzen"));
    });
    connect(circular, &QPushButton::clicked, this, [this] {
        std::vector<Text> nicknames;
        for (const MailGroupEntry& entry : rowsShown())
            nicknames.push_back(TrimSpaces(entry.nickname));
        endWithNicknames(std::move(nicknames), QStringLiteral("Rundschreiben"));
    });

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(newButton);
    rowButtons->addWidget(deleteButton);
    rowButtons->addStretch();
    auto* endButtons = new QHBoxLayout;
    endButtons->addWidget(buttons);
    endButtons->addWidget(useSender);
    endButtons->addWidget(circular);
    endButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(rowButtons);
    layout->addSpacing(layout->spacing());
    layout->addLayout(endButtons);

    setTabOrder(table_, newButton);
    setTabOrder(newButton, deleteButton);
    setTabOrder(deleteButton, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, useSender);
    setTabOrder(useSender, circular);
    table_->setFocus();
}

QPushButton* MailGroupDialog::addButton(const QString& text, const QString& objectName) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    // Return stays "OK.", wherever the focus is.
    button->setAutoDefault(false);
    return button;
}

void MailGroupDialog::accept() {
    if (save(QStringLiteral("OK.")))
        QDialog::accept();
}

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
    const int row = sorted_->mapToSource(shown).row();
    const MailGroupEntry* entry = model_->entry(row);
    if (!entry)
        return;
    if (std::optional<MailGroupEntry> edited = EditMailGroupEntry(this, *entry))
        model_->setEntry(row, std::move(*edited));
}

void MailGroupDialog::addRow() {
    if (std::optional<MailGroupEntry> added = EditMailGroupEntry(this, {}))
        model_->appendEntry(std::move(*added));
}

void MailGroupDialog::deleteSelectedRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    model_->removeEntries(rows);
    // Every selected row is gone: none the user did not choose takes over.
    table_->selectionModel()->clearSelection();
}

void MailGroupDialog::endWithNicknames(std::vector<Text> nicknames, const QString& button) {
    if (unsaved_ && !save(button))
        return;
    outcome_.nicknames = std::move(nicknames);
    QDialog::done(QDialog::Accepted);
}

bool MailGroupDialog::save(const QString& button) {
    if (ChangedMeanwhile(this, kMailGroupFileName, kMaxMailGroupFileBytes, stamp_, KeptOnSecondTry(button)))
        return false;
    const SaveResult saved = SaveMailGroups(rowsShown());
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

std::vector<int> MailGroupDialog::selectedRows() const {
    QModelIndexList shown = table_->selectionModel()->selectedRows();
    std::sort(shown.begin(), shown.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(shown.size()));
    for (const QModelIndex& index : shown)
        rows.push_back(sorted_->mapToSource(index).row());
    return rows;
}

std::vector<MailGroupEntry> MailGroupDialog::rowsShown() const {
    std::vector<MailGroupEntry> rows;
    const int count = sorted_->rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(*model_->entry(sorted_->mapToSource(sorted_->index(row, 0)).row()));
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
    RestoreDialogGeometry(dialog, geometry);
    dialog.exec();
    geometry = dialog.saveGeometry();
    return dialog.outcome();
}

} // namespace morvane
