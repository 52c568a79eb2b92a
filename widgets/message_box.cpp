/*
 * Builds each message box from one description, a Box of texts, answers and two answer indexes,
 * and hands it to Run, which returns the index of the answer taken. The public functions that show
 * a box differ in the Box they fill and in how they turn that index into their own result. Run
 * asks the responder when one is set; otherwise it shows a QMessageBox and waits until it closes.
 * The order of the answers therefore ties caller, buttons and result together.
 */
#include "widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace morvane {
namespace {

// The static inside the function is built on first use, and the reference lets
// SetMessageBoxResponder replace it in place.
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
    // indexOf finds the first button with the returned text, so of two equal texts only the
    // earlier can be chosen. No match gives -1, which becomes the escape answer.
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
    QStringList texts;
    for (const Answer& answer : box.answers)
        texts << answer.text;
    // Marked in one call, because a letter is free only with regard to the texts before it. The
    // empty text of an OK answer stays empty but keeps its place, so the indexes match
    // box.answers.
    const QStringList underlined = WithMnemonics(texts);
    for (std::size_t i = 0; i < box.answers.size(); ++i) {
        const Answer& answer = box.answers[i];
        if (answer.text.isEmpty()) {
            buttons.push_back(shown.addButton(QMessageBox::Ok));
            continue;
        }
        // A text of the program's own is the button's accessible name too.
        QPushButton* added = shown.addButton(underlined.at(static_cast<qsizetype>(i)), answer.role);
        added->setAccessibleName(answer.text);
        buttons.push_back(added);
    }
    shown.setDefaultButton(buttons[box.defaultAnswer]);
    shown.setEscapeButton(buttons[box.escapeAnswer]);
    shown.exec();
    // The buttons stand in the order of the answers, so the position found is the result. If none
    // of them was clicked, the box counts as escaped.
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

int AskChoice(QWidget* parent, const QString& title, const QString& text, const QString& details,
              const QStringList& answers) {
    Box box{title, text, details, {}, 0, 0};
    for (const QString& answer : answers)
        box.answers.push_back({answer, QMessageBox::ActionRole});
    // The list must hold at least one answer, since back() and size() - 1 need a last one. With
    // three answers both indexes become 2.
    box.answers.back().role = QMessageBox::RejectRole;
    box.defaultAnswer = box.escapeAnswer = box.answers.size() - 1;
    return static_cast<int>(Run(parent, box));
}

QStringList WithMnemonics(const QStringList& texts) {
    // Qt's own OK is "&OK".
    QString taken = QStringLiteral("o");
    QStringList underlined;
    for (const QString& text : texts) {
        QString marked;
        bool done = false;
        for (const QChar c : text) {
            if (c == QLatin1Char('&')) {
                marked += QStringLiteral("&&"); // shown as it is
                continue;
            }
            // After an empty text, "Ordner" becomes "O&rdner": the O is refused because taken
            // starts as "o", and r is the next free letter. done limits each text to one mark.
            if (!done && c.isLetterOrNumber() && !taken.contains(c.toLower())) {
                taken += c.toLower();
                marked += QLatin1Char('&');
                done = true;
            }
            marked += c;
        }
        underlined << marked;
    }
    return underlined;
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
    // Indexed by the answer's position, so the order must match the answers above: "Verwerfen" is
    // answer 1 and gives Discard.
    constexpr SaveChoice kChoices[] = {SaveChoice::Save, SaveChoice::Discard, SaveChoice::Cancel};
    return kChoices[Run(parent, box)];
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

} // namespace morvane
