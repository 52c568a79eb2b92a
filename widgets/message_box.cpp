/*
 * Builds each message box on the stack, runs it with exec and translates the clicked button into
 * the return value. The public functions share one course: Owner picks the parent, Prepare fills
 * in the texts, the buttons are added, and exec blocks until the box closes. The box owns its
 * buttons, so their pointers are compared while it is still in scope.
 */
#include "widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace morvane {
namespace {

// Plain text, on top of the window it is about.
void Prepare(QMessageBox& box, const QString& title, const QString& text, const QString& details) {
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(title);
    // Left to itself, Qt guesses the format, and a text that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    if (!details.isEmpty())
        box.setDetailedText(details);
}

QWidget* Owner(QWidget* parent) {
    // Without an active window this is null too, and the box has no parent.
    return parent ? parent : QApplication::activeWindow();
}

// A button with a text of the program's own, which is its accessible name too.
QPushButton* AddButton(QMessageBox& box, const QString& text, QMessageBox::ButtonRole role) {
    QPushButton* added = box.addButton(text, role);
    added->setAccessibleName(text);
    return added;
}

} // namespace

void ShowMessage(QWidget* parent, const QString& title, const QString& text, const QString& details) {
    QMessageBox box(Owner(parent));
    Prepare(box, title, text, details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool ShowMessageWithChoice(QWidget* parent, const QString& title, const QString& text, const QString& details,
                           const QString& secondButton) {
    QMessageBox box(Owner(parent));
    Prepare(box, title, text, details);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* second = AddButton(box, secondButton, QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    // Qt finds no escape button by itself between an OK and an action role, so it is named here;
    // Escape then counts as OK and gives false.
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == second;
}

bool AskQuestion(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                 const QString& no) {
    QMessageBox box(Owner(parent));
    Prepare(box, title, text, {});
    QPushButton* yesButton = AddButton(box, yes, QMessageBox::AcceptRole);
    QPushButton* noButton = AddButton(box, no, QMessageBox::RejectRole);
    // Return pressed without choosing answers no, so a yes takes a deliberate step.
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

SaveChoice AskToSaveChanges(QWidget* parent, const QString& title) {
    QMessageBox box(Owner(parent));
    Prepare(box, title, QStringLiteral("Änderungen speichern?"), {});
    QPushButton* save = AddButton(box, QStringLiteral("Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = AddButton(box, QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = AddButton(box, QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    // Anything but a click on the first two buttons ends here, so changes are discarded only on an
    // explicit choice.
    return SaveChoice::Cancel;
}

} // namespace morvane
