#include "widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace morvane {
namespace {

MessageBoxResponder& Responder() {
    static MessageBoxResponder responder;
    return responder;
}

struct Answer {
    QString text; // empty: the standard OK button, in the user's language
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

// One box: its answers, the one Return gives and the one Escape and the
// close box give. Returns the index of the answer taken.
struct Box {
    QString title;
    QString text;
    QString details;
    std::vector<Answer> answers;
    std::size_t defaultAnswer = 0;
    std::size_t escapeAnswer = 0;
};

QWidget* Owner(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

std::size_t AnswerThroughResponder(const Box& box) {
    MessageBoxContent content{box.title, box.text, box.details, {}};
    for (const Answer& answer : box.answers)
        content.buttons << (answer.text.isEmpty() ? QStringLiteral("OK") : answer.text);
    const qsizetype chosen = content.buttons.indexOf(Responder()(content));
    return chosen < 0 ? box.escapeAnswer : static_cast<std::size_t>(chosen);
}

// Plain text, on top of the window it is about.
std::size_t Run(QWidget* parent, const Box& box) {
    if (Responder())
        return AnswerThroughResponder(box);
    QMessageBox shown(Owner(parent));
    shown.setIcon(QMessageBox::NoIcon);
    shown.setWindowTitle(box.title);
    shown.setTextFormat(Qt::PlainText);
    shown.setText(box.text);
    shown.setWindowModality(Qt::ApplicationModal);
    if (!box.details.isEmpty())
        shown.setDetailedText(box.details);
    std::vector<QPushButton*> buttons;
    for (const Answer& answer : box.answers) {
        if (answer.text.isEmpty()) {
            buttons.push_back(shown.addButton(QMessageBox::Ok));
            continue;
        }
        // A text of the program's own is the button's accessible name too.
        QPushButton* added = shown.addButton(answer.text, answer.role);
        added->setAccessibleName(answer.text);
        buttons.push_back(added);
    }
    shown.setDefaultButton(buttons[box.defaultAnswer]);
    shown.setEscapeButton(buttons[box.escapeAnswer]);
    shown.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (shown.clickedButton() == buttons[i])
            return i;
    return box.escapeAnswer;
}

} // namespace

void ShowMessage(QWidget* parent, const QString& title, const QString& text, const QString& details) {
    Run(parent, {title, text, details, {Answer{}}});
}

bool ShowMessageWithChoice(QWidget* parent, const QString& title, const QString& text, const QString& details,
                           const QString& secondButton) {
    return Run(parent, {title, text, details, {Answer{}, {secondButton, QMessageBox::ActionRole}}}) == 1;
}

bool AskQuestion(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                 const QString& no) {
    const Box box{title, text, {}, {{yes, QMessageBox::AcceptRole}, {no, QMessageBox::RejectRole}}, 1, 1};
    return Run(parent, box) == 0;
}

SaveChoice AskToSaveChanges(QWidget* parent, const QString& title) {
    const Box box{title,
                  QStringLiteral("Änderungen speichern?"),
                  {},
                  {{QStringLiteral("Speichern"), QMessageBox::AcceptRole},
                   {QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole},
                   {QStringLiteral("Abbrechen"), QMessageBox::RejectRole}},
                  0,
                  2};
    constexpr SaveChoice kChoices[] = {SaveChoice::Save, SaveChoice::Discard, SaveChoice::Cancel};
    return kChoices[Run(parent, box)];
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

} // namespace morvane
