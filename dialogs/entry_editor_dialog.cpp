#include "dialogs/entry_editor_dialog.h"

#include "dialogs/end_buttons.h"
#include "dialogs/tribe_field.h"
#include "widgets/cp1252.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {
namespace {

// A label for the field; `name` is the objectName's stem ("nickname": the
// "nicknameLabel"). The label names the field for screen readers, as its
// buddy, and Alt with its underlined letter goes there.
void AddRow(QFormLayout& form, const QString& label, const QString& name, QWidget* field) {
    auto* caption = new QLabel(label, form.parentWidget());
    caption->setObjectName(name + QStringLiteral("Label"));
    caption->setBuddy(field);
    form.addRow(caption, field);
}

LineField* AddField(QFormLayout& form, const QString& label, const QString& name, LineField::Rules rules,
                    const Text& text) {
    auto* field = new LineField(form.parentWidget(), rules);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setText(ToWidgetText(text));
    AddRow(form, label, name, field);
    return field;
}

} // namespace

EntryEditorDialog::EntryEditorDialog(const MailGroupEntry& entry, const QStringList& tribes, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("entryEditorDialog"));
    setWindowTitle(QStringLiteral("Hinzufügen..."));

    auto* form = new QFormLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    nicknameField_ = AddField(*form, QStringLiteral("&Nickname:"), QStringLiteral("nickname"),
                              LineField::Cp1252Only, entry.nickname);
    tribeField_ = new TribeField(tribes, ToWidgetText(entry.tribe), QStringLiteral("Stamm:"), this);
    AddRow(*form, QStringLiteral("&Stamm:"), QStringLiteral("tribe"), tribeField_);
    noteField_ =
        AddField(*form, QStringLiteral("&Vermerk:"), QStringLiteral("note"), LineField::AnyText, entry.note);
    // The note is the longest text: the fields get room for it.
    nicknameField_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    const EndButtons buttons = AddEndButtons(*this, QStringLiteral("&OK."), QStringLiteral("okButton"),
                                             QStringLiteral("&Abbruch"), QStringLiteral("cancelButton"));
    layout->addWidget(buttons.box);

    setTabOrder(nicknameField_, tribeField_);
    setTabOrder(tribeField_, noteField_);
    setTabOrder(noteField_, buttons.accept);
    setTabOrder(buttons.accept, buttons.reject);
    nicknameField_->setFocus();
}

MailGroupEntry EntryEditorDialog::entry() const {
    return {FieldText(*nicknameField_), tribeField_->tribe(), FieldText(*noteField_)};
}

void EntryEditorDialog::accept() {
    // A character cp1252 cannot hold, come past the field's own check, would
    // make the nickname a "&#N;" reference and split it when sent.
    if (!FitsCp1252(nicknameField_->text())) {
        ShowMessage(this, QStringLiteral("Fehler"),
                    QStringLiteral("Das Feld \"Nickname\" enthält ein Zeichen, das nicht gespeichert werden "
                                   "kann."));
        // QDialog::accept is not reached, so the modal loop goes on and the typed text stays for
        // correction.
        return;
    }
    QDialog::accept();
}

std::optional<MailGroupEntry> EditMailGroupEntry(QWidget* parent, const MailGroupEntry& entry,
                                                 const QStringList& tribes) {
    EntryEditorDialog editor(entry, tribes, parent);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.entry();
}

} // namespace morvane
