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

} // namespace

void ShowMessageBox(const Text& title, const Text& text, const Text& details) {
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, title, text, details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool ShowMessageBoxWithChoice(const Text& title, const Text& text, const Text& details,
                              const Text& secondButton) {
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, title, text, details);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* second = box.addButton(FromCp1252(secondButton), QMessageBox::ActionRole);
    second->setAccessibleName(FromCp1252(secondButton));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == second;
}

bool AskQuestion(const Text& title, const Text& text, const Text& yes, const Text& no) {
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, title, text, {});
    QPushButton* yesButton = box.addButton(FromCp1252(yes), QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(FromCp1252(no), QMessageBox::RejectRole);
    yesButton->setAccessibleName(FromCp1252(yes));
    noButton->setAccessibleName(FromCp1252(no));
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

} // namespace morvane
