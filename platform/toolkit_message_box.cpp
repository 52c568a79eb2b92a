#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QMessageBox>
#include <QPushButton>

namespace morvane {

// --- Message box -----------------------------------------------------------------

namespace {

// Plain text, application-modal, on top of whatever window is active.
void PrepareBox(QMessageBox& box, const Text& title, const Text& text, const Text& details) {
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(FromCp1252(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromCp1252(text));
    box.setWindowModality(Qt::ApplicationModal);
    if (!details.empty())
        box.setDetailedText(FromCp1252(details));
}

// A button of a box: one of the standard ones, or a text of the program's
// own (which is also the button's accessible name) in a role.
struct BoxButton {
    explicit BoxButton(QMessageBox::StandardButton standard) : standard(standard) {}
    BoxButton(Text text, QMessageBox::ButtonRole role) : text(std::move(text)), role(role) {}

    QMessageBox::StandardButton standard = QMessageBox::NoButton;
    Text text;
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
};

QPushButton* AddButton(QMessageBox& box, const BoxButton& button) {
    if (button.standard != QMessageBox::NoButton)
        return box.addButton(button.standard);
    QPushButton* added = box.addButton(FromCp1252(button.text), button.role);
    added->setAccessibleName(FromCp1252(button.text));
    return added;
}

// A box with two buttons, added in this order. True when the user chose the
// one numbered `answersTrue` (0 or 1); the other is the default and answers
// Escape and the close box too.
bool AskWithTwoButtons(const Text& title, const Text& text, const Text& details, const BoxButton& first,
                       const BoxButton& second, int answersTrue) {
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, title, text, details);
    QPushButton* buttons[] = {AddButton(box, first), AddButton(box, second)};
    QPushButton* safe = buttons[1 - answersTrue];
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    box.exec();
    return box.clickedButton() == buttons[answersTrue];
}

} // namespace

void ShowMessageBox(const Text& title, const Text& text, const Text& details) {
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, title, text, details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool ShowMessageBoxWithChoice(const Text& title, const Text& text, const Text& details,
                              const Text& secondButton) {
    return AskWithTwoButtons(title, text, details, BoxButton(QMessageBox::Ok),
                             {secondButton, QMessageBox::ActionRole}, 1);
}

bool AskQuestion(const Text& title, const Text& text, const Text& yes, const Text& no) {
    return AskWithTwoButtons(title, text, {}, {yes, QMessageBox::AcceptRole}, {no, QMessageBox::RejectRole},
                             0);
}

} // namespace morvane
