// The program's message boxes: plain text, modal, and which answer each
// button, Escape and the close box give.
#include "gui_test.h"

#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace morvane {
namespace {

using test::GuiTest;
using test::Unicode;

// How the user answers the box that is shown next.
enum class Answer { Button, Escape, CloseBox, Return };

void AnswerNextBox(Answer answer, const QString& button = {}) {
    test::WhenShown<QMessageBox>([answer, button](QMessageBox* box) {
        switch (answer) {
        case Answer::Button:
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Return:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::CloseBox:
            test::RequestClose(box);
            break;
        }
    });
}

class MessageBoxTest : public GuiTest {};

TEST_F(MessageBoxTest, IsModalAndShowsItsTextPlainWithDetailsBehindAButton) {
    Qt::TextFormat format = Qt::RichText;
    Qt::WindowModality modality = Qt::NonModal;
    QString text;
    QString title;
    QString details;
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        modality = box->windowModality();
        text = box->text();
        title = box->windowTitle();
        details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(nullptr, QStringLiteral("Servermeldung"), QStringLiteral("<b>Fehler</b>\nZeile"),
                QStringLiteral("<i>mehr</i>"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(title, "Servermeldung");
    EXPECT_EQ(text, "<b>Fehler</b>\nZeile");
    EXPECT_EQ(details, "<i>mehr</i>");
}

TEST_F(MessageBoxTest, ChoiceIsTheSecondButtonOnly) {
    const struct {
        Answer answer;
        const char* button;
        bool chosen;
    } cases[] = {
        {Answer::Button, "Rest eintragen", true},
        {Answer::Button, "OK", false},
        {Answer::Escape, "", false},
        {Answer::CloseBox, "", false},
        {Answer::Return, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.answer)));
        AnswerNextBox(c.answer, QString::fromUtf8(c.button));
        EXPECT_EQ(ShowMessageWithChoice(nullptr, QStringLiteral("Fehler"), QStringLiteral("Text"), {},
                                        QStringLiteral("Rest eintragen")),
                  c.chosen);
    }
}

TEST_F(MessageBoxTest, QuestionIsYesOnlyByItsButton) {
    const struct {
        Answer answer;
        const char* button;
        bool yes;
    } cases[] = {
        {Answer::Button,
         "Trotzdem schlie\xC3\x9F"
         "en",
         true},
        {Answer::Button, "Abbrechen", false},
        {Answer::Escape, "", false},
        {Answer::CloseBox, "", false},
        {Answer::Return, "", false}, // "no" is the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.answer)));
        AnswerNextBox(c.answer, Unicode(c.button));
        EXPECT_EQ(AskQuestion(nullptr, QStringLiteral("Fehler"), QStringLiteral("Schließen?"),
                              Unicode("Trotzdem schlie\xC3\x9F"
                                      "en"),
                              QStringLiteral("Abbrechen")),
                  c.yes);
    }
}

TEST_F(MessageBoxTest, SaveChangesAsksWithThreeButtonsAndEscapeCancels) {
    QStringList buttons;
    QString text;
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(AskToSaveChanges(nullptr, QStringLiteral("Absender Profil")), SaveChoice::Cancel);
    EXPECT_EQ(text, Unicode("Änderungen speichern?"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Abbrechen", "Speichern", "Verwerfen"}));
    const struct {
        Answer answer;
        const char* button;
        SaveChoice choice;
    } cases[] = {
        {Answer::Button, "Speichern", SaveChoice::Save},
        {Answer::Button, "Verwerfen", SaveChoice::Discard},
        {Answer::Button, "Abbrechen", SaveChoice::Cancel},
        {Answer::CloseBox, "", SaveChoice::Cancel},
        {Answer::Return, "", SaveChoice::Save}, // the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.answer)));
        AnswerNextBox(c.answer, QString::fromUtf8(c.button));
        EXPECT_EQ(AskToSaveChanges(nullptr, QStringLiteral("Absender Profil")), c.choice);
    }
}

// The seam tests answer boxes through: it is shown what the box would show,
// and an answer it does not name is what Escape gives in that box.
TEST_F(MessageBoxTest, AResponderAnswersInsteadOfTheWindowAndAnUnknownAnswerIsEscape) {
    std::vector<MessageBoxContent> asked;
    QString answer;
    SetMessageBoxResponder([&](const MessageBoxContent& box) {
        asked.push_back(box);
        return answer;
    });
    const QString yes = QStringLiteral("Ja");
    const QString no = QStringLiteral("Nein");
    answer = QStringLiteral("Rest eintragen");
    EXPECT_TRUE(ShowMessageWithChoice(nullptr, "Servermeldung", "Text", "mehr", answer));
    answer = yes;
    EXPECT_TRUE(AskQuestion(nullptr, "Fehler", "Frage?", yes, no));
    answer = QStringLiteral("Verwerfen");
    EXPECT_EQ(AskToSaveChanges(nullptr, "Absender Profil"), SaveChoice::Discard);
    answer = QStringLiteral("gibt es nicht");
    EXPECT_FALSE(ShowMessageWithChoice(nullptr, "Servermeldung", "Text", {}, "Rest eintragen"));
    EXPECT_FALSE(AskQuestion(nullptr, "Fehler", "Frage?", yes, no));
    EXPECT_EQ(AskToSaveChanges(nullptr, "Absender Profil"), SaveChoice::Cancel);
    ShowMessage(nullptr, "Infos", "Zeile");
    EXPECT_FALSE(QApplication::activeModalWidget());

    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked[0].title, "Servermeldung");
    EXPECT_EQ(asked[0].text, "Text");
    EXPECT_EQ(asked[0].details, "mehr");
    EXPECT_EQ(asked[0].buttons, (QStringList{"OK", "Rest eintragen"}));
    EXPECT_EQ(asked[1].buttons, (QStringList{yes, no}));
    EXPECT_EQ(asked[2].text, Unicode("Änderungen speichern?"));
    EXPECT_EQ(asked[2].buttons, (QStringList{"Speichern", "Verwerfen", "Abbrechen"}));
    EXPECT_EQ(asked[6].buttons, QStringList{"OK"});

    // Without a responder the box is shown again.
    SetMessageBoxResponder({});
    bool shown = false;
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(nullptr, "Infos", "Zeile");
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace morvane
