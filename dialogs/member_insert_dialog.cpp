#include "dialogs/member_insert_dialog.h"

#include "dialogs/end_buttons.h"
#include "dialogs/member_list_field.h"
#include "dialogs/tribe_field.h"
#include "widgets/line_field.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {
namespace {

QLabel* Caption(const QString& text, QWidget* buddy, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    return label;
}

QLabel* Line(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace

MemberInsertDialog::MemberInsertDialog(const std::vector<MailGroupEntry>& book, const QStringList& tribes,
                                       const QString& tribe, QWidget* parent)
    : QDialog(parent), room_(book), list_(new MemberListField(this)),
      tribe_(new TribeField(tribes, tribe, QStringLiteral("Stamm:"), this)),
      notice_(Line(QStringLiteral("cutNotice"), this)), summary_(Line(QStringLiteral("memberSummary"), this)),
      members_(new MemberListModel(this)), names_(new QListView(this)) {
    setObjectName(QStringLiteral("memberInsertDialog"));
    setWindowTitle(QStringLiteral("Mitglieder einfügen"));

    list_->setObjectName(QStringLiteral("memberList"));
    list_->setPlaceholderText(
        QStringLiteral("Die Mitgliederliste von der Stammesseite des Spiels hier einfügen "
                       "(Strg+V), oder ein Name je Zeile."));
    names_->setObjectName(QStringLiteral("memberNames"));
    names_->setModel(members_);
    // Lets the view place 10,000 names without measuring each.
    names_->setUniformItemSizes(true);
    names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notice_->hide();

    const EndButtons buttons =
        AddEndButtons(*this, QStringLiteral("&Einfügen"), QStringLiteral("insertButton"),
                      QStringLiteral("&Abbrechen"), QStringLiteral("cancelButton"));
    insert_ = buttons.accept;

    auto* lists = new QGridLayout;
    lists->addWidget(Caption(QStringLiteral("&Liste:"), list_, QStringLiteral("memberListLabel"), this), 0,
                     0);
    lists->addWidget(Caption(QStringLiteral("&Namen:"), names_, QStringLiteral("memberNamesLabel"), this), 0,
                     1);
    lists->addWidget(list_, 1, 0);
    lists->addWidget(names_, 1, 1);
    lists->addWidget(summary_, 2, 0, 1, 2);
    lists->addWidget(notice_, 3, 0, 1, 2);
    lists->setRowStretch(1, 1);
    // The names carry what becomes of them: the wider side.
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    auto* tribeRow = new QFormLayout;
    tribeRow->addRow(Caption(QStringLiteral("&Stamm:"), tribe_, QStringLiteral("tribeLabel"), this), tribe_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(tribeRow);
    layout->addWidget(buttons.box);

    // Room for a tribe's names beside the list, with what becomes of them.
    const QFontMetrics metrics = fontMetrics();
    list_->setMinimumSize(metrics.averageCharWidth() * 36, metrics.lineSpacing() * 14);
    names_->setMinimumSize(metrics.averageCharWidth() * 72, metrics.lineSpacing() * 14);

    setTabOrder(list_, tribe_);
    setTabOrder(tribe_, names_);
    setTabOrder(names_, insert_);
    setTabOrder(insert_, buttons.reject);

    // Read at each edit, so that "Einfügen" always adds what the line says.
    connect(list_, &QPlainTextEdit::textChanged, this, &MemberInsertDialog::readList);
    // The tribe decides the room each row takes in the file.
    connect(tribe_->field(), &QLineEdit::textChanged, this, &MemberInsertDialog::readList);
    connect(list_, &MemberListField::pasted, this, [this](const QString& notice) {
        notice_->setText(notice);
        notice_->setAccessibleName(notice);
        notice_->setVisible(!notice.isEmpty());
    });
    readList();
    list_->setFocus();
}

void MemberInsertDialog::readList() {
    reading_ = ReadMembers(list_->toPlainText(), room_, tribe_->tribe());
    members_->setMembers(reading_.members);
    const QString summary = MemberSummary(reading_);
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    insert_->setEnabled(!reading_.added.empty());
}

void MemberInsertDialog::accept() {
    if (!reading_.added.empty())
        QDialog::accept();
}

std::vector<MailGroupEntry> MemberInsertDialog::newRows() const {
    const Text tribe = tribe_->tribe();
    std::vector<MailGroupEntry> rows;
    rows.reserve(reading_.added.size());
    for (const Text& nickname : reading_.added)
        rows.push_back({nickname, tribe, {}});
    return rows;
}

std::optional<std::vector<MailGroupEntry>> AskForMembers(QWidget* parent,
                                                         const std::vector<MailGroupEntry>& book,
                                                         const QStringList& tribes, const QString& tribe) {
    MemberInsertDialog dialog(book, tribes, tribe, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.newRows();
}

} // namespace morvane
