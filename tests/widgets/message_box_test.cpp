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

// Must be called before the function that opens the box: that function returns once the box is
// answered, so the answer has to be waiting already. The lambda runs after this function has
// returned and therefore holds its own copies of both arguments. `button` is the caption without
// its mnemonic mark and counts for Answer::Button alone; the other answers ignore it.
void AnswerNextBox(Answer answer, const QString& button = {}) {
    test::WhenShown<QMessageBox>([answer, button](QMessageBox* box) {
        switch (answer) {
        case Answer::Button:
            // The box's captions carry mnemonic marks, so "&Speichern" is compared as "Speichern".
            // The strip takes out every '&', including the doubled one of a caption that shows a
            // real ampersand; such a caption has to be named here without any.
            for (QAbstractButton* b : box->buttons())
                if (QString(b->text()).remove(QLatin1Char('&')) == button) {
                    b->click();
                    return;
                }
            // A caption that matches no button is recorded as a failure, and the box is still
            // dismissed; otherwise the call that opened it would keep waiting and the test would
            // hang.
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Return:
            // The key goes to the box itself and not to one of its buttons, so what answers is the
            // box's default button.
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
    // Both start with values other than the expected ones, so the checks below fail if the
    // callback never runs.
    Qt::TextFormat format = Qt::RichText;
    Qt::WindowModality modality = Qt::NonModal;
    QString text;
    QString title;
    QString details;
    // The properties are read while the box is open and compared after ShowMessage has returned.
    // The click on OK comes last because it is what lets ShowMessage return.
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        modality = box->windowModality();
        text = box->text();
        title = box->windowTitle();
        details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    // The tags are deliberate: with Qt's automatic detection "<b>Fehler</b>" would count as rich
    // text and lose its tags on screen. The test pins the plain format and the unchanged string.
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
        // The Return row also fixes the default button: false means that Return gives the same
        // answer as OK and does not set off the extra action.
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
    // The caption is split after \x9F because a hex escape takes in every hex digit that follows
    // it; written in one piece, the 'e' of "en" would become part of the escape.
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
        // Pressed only after the text and captions have been collected, since it ends the box.
        // This is also the Escape case, which the table further down therefore leaves out.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(AskToSaveChanges(nullptr, QStringLiteral("Absender Profil")), SaveChoice::Cancel);
    EXPECT_EQ(text, Unicode("Änderungen speichern?"));
    // A button box arranges its buttons by role and platform, so the captions are sorted and the
    // check does not depend on their order.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Abbrechen", "&Speichern", "&Verwerfen"}));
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

// The last answer is the way out: Return and Escape give it, as does the
// close box; Alt with a button's underlined letter gives that button.
TEST_F(MessageBoxTest, AChoiceOfSeveralDefaultsToTheLastAndTakesMnemonics) {
    // AskChoice returns the position in this list: 0 for the first answer, 1 for "Trotzdem an
    // alle", 2 for "Abbrechen". With the way out in last place, Return, Escape and the close box
    // all have to give 2.
    const QStringList answers{Unicode("Nur an die übrigen 4"), QStringLiteral("Trotzdem an alle"),
                              QStringLiteral("Abbrechen")};
    const struct {
        Answer answer;
        const char* button;
        int chosen;
    } cases[] = {
        {Answer::Button,
         "Nur an die \xC3\xBC"
         "brigen 4",
         0},
        {Answer::Button, "Trotzdem an alle", 1},
        {Answer::Button, "Abbrechen", 2},
        {Answer::Return, "", 2},
        {Answer::Escape, "", 2},
        {Answer::CloseBox, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.answer)));
        AnswerNextBox(c.answer, Unicode(c.button));
        EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Nachricht schon gesendet"), QStringLiteral("Text"), {},
                            answers),
                  c.chosen);
    }

    QStringList shown;
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            shown << b->text();
        // A mnemonic is a shortcut, and Qt matches shortcuts only in the active window, so the box
        // has to be active before Alt+T is sent. A failed wait is noted without leaving the
        // callback, which still has to get the box closed.
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box))
            ADD_FAILURE() << "the box did not become active";
        QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
        // A mnemonic clicks its button a moment later; Escape then comes too late.
        QTest::qWait(500);
        // If the mnemonic did nothing, Escape ends the box so that AskChoice can return. It then
        // gives 2 instead of 1, and the check after it fails as well.
        if (box->isVisible()) {
            ADD_FAILURE() << "Alt+T did not answer";
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    EXPECT_EQ(
        AskChoice(nullptr, QStringLiteral("Nachricht schon gesendet"), QStringLiteral("Text"), {}, answers),
        1);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"&Abbrechen", "&Nur an die übrigen 4", "&Trotzdem an alle"}));
}

TEST(MessageBoxMnemonics, EachTextUnderlinesTheFirstLetterNoneBeforeItTook) {
    // Each text is searched from its start for a character not yet taken. In the third row "Rest
    // eintragen" takes R, so "Rest" moves on to its e. In the fourth, a and b are gone after two
    // texts and the third gets no mark, only its own '&' doubled. The last row shows that a digit
    // can carry the mark too.
    const struct {
        QStringList texts;
        QStringList underlined;
    } cases[] = {
        {{"Speichern", "Verwerfen", "Abbrechen"}, {"&Speichern", "&Verwerfen", "&Abbrechen"}},
        // OK's "o" is Qt's own; taken letters pass to the next one.
        {{"Ok?", "Abbrechen", "Aber"}, {"O&k?", "&Abbrechen", "A&ber"}},
        {{"Rest eintragen", "Rest"}, {"&Rest eintragen", "R&est"}},
        // Nothing left: shown as it is; an '&' of the text stays one.
        {{"ab", "ba", "a&b"}, {"&ab", "&ba", "a&&b"}},
        {{"1 & 2"}, {"&1 && 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithMnemonics(c.texts), c.underlined) << c.texts.join(QLatin1Char('|')).toStdString();
}

// The seam tests answer boxes through: it is shown what the box would show,
// and an answer it does not name is what Escape gives in that box.
TEST_F(MessageBoxTest, AResponderAnswersInsteadOfTheWindowAndAnUnknownAnswerIsEscape) {
    std::vector<MessageBoxContent> asked;
    QString answer;
    // The responder refers to `answer` and `asked` themselves, so each assignment below decides
    // what the next call gets, and the boxes are collected in the order of the calls.
    SetMessageBoxResponder([&](const MessageBoxContent& box) {
        asked.push_back(box);
        return answer;
    });
    const QString yes = QStringLiteral("Ja");
    const QString no = QStringLiteral("Nein");
    // Answers are given by plain caption. The recorded button lists below are without mnemonic
    // marks too, unlike the captions read from a real box.
    answer = QStringLiteral("Rest eintragen");
    EXPECT_TRUE(ShowMessageWithChoice(nullptr, "Servermeldung", "Text", "mehr", answer));
    answer = yes;
    EXPECT_TRUE(AskQuestion(nullptr, "Fehler", "Frage?", yes, no));
    answer = QStringLiteral("Verwerfen");
    EXPECT_EQ(AskToSaveChanges(nullptr, "Absender Profil"), SaveChoice::Discard);
    // No box below has a button of this name, so each call falls back to its Escape answer: false,
    // false and Cancel.
    answer = QStringLiteral("gibt es nicht");
    EXPECT_FALSE(ShowMessageWithChoice(nullptr, "Servermeldung", "Text", {}, "Rest eintragen"));
    EXPECT_FALSE(AskQuestion(nullptr, "Fehler", "Frage?", yes, no));
    EXPECT_EQ(AskToSaveChanges(nullptr, "Absender Profil"), SaveChoice::Cancel);
    ShowMessage(nullptr, "Infos", "Zeile");
    EXPECT_FALSE(QApplication::activeModalWidget());

    // Three boxes answered by name, three with the unknown answer and one plain message make
    // seven. The assertion stops the test before asked[6] could reach past the end.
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
