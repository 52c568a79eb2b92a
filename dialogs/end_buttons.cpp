#include "dialogs/end_buttons.h"

#include "widgets/mnemonic.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace morvane {
namespace {

QPushButton* AddButton(QDialogButtonBox& box, const QString& text, QDialogButtonBox::ButtonRole role,
                       const QString& objectName) {
    QPushButton* button = box.addButton(text, role);
    button->setObjectName(objectName);
    button->setAccessibleName(WithoutMnemonic(text));
    return button;
}

} // namespace

EndButtons AddEndButtons(QDialog& dialog, const QString& acceptText, const QString& acceptName,
                         const QString& rejectText, const QString& rejectName) {
    auto* box = new QDialogButtonBox(&dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    EndButtons buttons{box, AddButton(*box, acceptText, QDialogButtonBox::AcceptRole, acceptName),
                       AddButton(*box, rejectText, QDialogButtonBox::RejectRole, rejectName)};
    buttons.accept->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace morvane
