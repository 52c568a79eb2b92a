// Completing the last piece of a ";" list in a real field: what the popup
// offers, how a name is taken or refused, and what reaches the field.
#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/piece_completer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace morvane {
namespace {

using test::Unicode;

// A window with two fields: the first has the completer, the second is there for Tab to move to.
// The names mix upper and lower case and include an umlaut. They are not in alphabetical order,
// and the tests expect them offered in the order given here: Bert, bernd, Berta.
class PieceCompleterTest : public test::GuiTest {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        field = new LineField(window_.get(), LineField::Cp1252Only);
        next = new LineField(window_.get());
        layout->addWidget(field);
        layout->addWidget(next);
        completer = new PieceCompleter(field);
        completer->setNames({QStringLiteral("anna"), QStringLiteral("Bert"), QStringLiteral("bernd"),
                             QStringLiteral("Berta"), Unicode("Änne")});
        window_->show();
        QApplication::setActiveWindow(window_.get());
        // Typing has to wait for the window to be active and the field to have the focus, because
        // an activation that arrives late closes a popup that is already open.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }, 5000));
    }

    void TearDown() override {
        // Destroyed here, before the base class cleans up. Left to the member's destructor, the
        // window and its fields would outlive GuiTest::TearDown.
        window_.reset();
        test::GuiTest::TearDown();
    }

    QAbstractItemView* Popup() const { return completer->popup(); }
    bool PopupShown() const { return Popup()->isVisible(); }

    // The names the popup offers, top to bottom.
    QStringList Offered() const {
        QStringList names;
        // A closed popup counts as offering nothing, whatever rows its model may hold. For an open
        // one the rows come from the model, so names scrolled out of view are included.
        if (!PopupShown())
            return names;
        const QAbstractItemModel* model = Popup()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString());
        return names;
    }

    // A key as the keyboard delivers it: to the popup while one is open.
    void Press(Qt::Key key) {
        // Looked up anew for each key, because the key before may have opened or closed the popup.
        // With none open, the key goes to the field.
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target ? target : field, key);
    }

    void Type(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::activePopupWidget();
            // The events carry key code 0 and the character as their text. A line edit inserts the
            // text, so an ä can be typed without a key code for it.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target ? target : field, &press);
            // Press and release go to the same widget, the one found before the press, even if the
            // press has just opened the popup.
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target ? target : field, &release);
        }
    }

    LineField* field = nullptr;
    LineField* next = nullptr;
    PieceCompleter* completer = nullptr;

  private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(PieceCompleterTest, OffersTheNamesThatBeginWithTheLastPieceWhateverTheirCase) {
    struct Case {
        const char* typed; // UTF-8
        QStringList offered;
    };
    // Only what follows the last ";" is compared: "anna;bo;BE" looks for "BE" and finds three
    // names, while "bert" no longer fits bernd. An empty piece, as in "anna;", offers nothing
    // rather than every name.
    const Case cases[] = {
        {"b", {"Bert", "bernd", "Berta"}},
        {"BER", {"Bert", "bernd", "Berta"}},
        {"bert", {"Bert", "Berta"}},
        {"anna;bo;BE", {"Bert", "bernd", "Berta"}},
        {"carl; be", {"Bert", "bernd", "Berta"}}, // blanks after ";" are not part of the name
        {"\xC3\xA4n", {"\xC3\x84nne"}},           // ä finds Änne
        {"ANNA", {"anna"}},
        {"x", {}},
        {"anna;", {}}, // nothing typed of the next name yet
        {"be;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->clear();
        Type(QString::fromUtf8(c.typed));
        QStringList expected;
        for (const QString& name : c.offered)
            expected << Unicode(name.toUtf8().constData());
        EXPECT_EQ(Offered(), expected);
        // Closes the popup so that the next case starts with its keys going to the field.
        Press(Qt::Key_Escape);
    }
}

struct TakeCase {
    const char* name;
    const char* typed;
    int downs;  // presses of Down before taking; a negative count presses Up
    bool click; // take by a click on the chosen row instead of Return
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the bytes of the struct.
void PrintTo(const TakeCase& c, std::ostream* out) {
    *out << c.name;
}

class TakeTest : public PieceCompleterTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeTest, ReplacesTheLastPieceWithTheNameAndPutsTheCaretAfterIt) {
    const TakeCase& c = GetParam();
    const QSignalSpy returns(field, &QLineEdit::returnPressed);
    const QSignalSpy edits(field, &QLineEdit::textEdited);
    Type(QString::fromUtf8(c.typed));
    ASSERT_TRUE(PopupShown());
    // Typing has already sent textEdited once or more, so the count is kept here to tell whether
    // taking the name sends it again.
    const qsizetype editsTyped = edits.count();
    // The popup opens with nothing chosen. The first Down therefore lands on the first row, and
    // two of them on the second, while an Up goes round to the last: after "be" that is Berta.
    for (int i = 0; i < std::abs(c.downs); ++i)
        Press(c.downs > 0 ? Qt::Key_Down : Qt::Key_Up);
    if (c.click) {
        // The arrow keys above have made the wanted row the current one. visualRect gives viewport
        // coordinates, so the click goes to the viewport and not to the popup itself.
        const QRect row = Popup()->visualRect(Popup()->currentIndex());
        QTest::mouseClick(Popup()->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        Press(Qt::Key_Return);
    }
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    EXPECT_TRUE(field->hasFocus());
    // An edit like typing, and the Return that took it reached no one else.
    ASSERT_GT(edits.count(), editsTyped);
    EXPECT_EQ(edits.last().at(0).toString(), QString::fromUtf8(c.expected));
    EXPECT_EQ(returns.count(), 0);
    // One step for the field's undo.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // The single undo brings back the piece exactly as typed, with its case and any blank after
    // the ";".
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
}

// In BlankAfterSemicolon, two Downs choose bernd. Everything after the last ";" is replaced, the
// blank included, and a new ";" is added, so "anna; be" becomes "anna;bernd;".
INSTANTIATE_TEST_SUITE_P(
    Completion, TakeTest,
    ::testing::Values(TakeCase{"FirstByReturn", "be", 1, false, "Bert;"},
                      TakeCase{"PieceAfterSemicolon", "anna;be", 1, false, "anna;Bert;"},
                      TakeCase{"ThirdByReturn", "anna;bo;BE", 3, false, "anna;bo;Berta;"},
                      TakeCase{"UpFromTheBottom", "be", -1, false, "Berta;"},
                      TakeCase{"BlankAfterSemicolon", "anna; be", 2, false, "anna;bernd;"},
                      TakeCase{"SecondByClick", "anna;be", 2, true, "anna;bernd;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PieceCompleterTest, EscapeClosesThePopupAndLeavesTheTextAsTyped) {
    const QSignalSpy returns(field, &QLineEdit::returnPressed);
    Type("anna;be");
    ASSERT_TRUE(PopupShown());
    // Moves to a name before Escape, to show that choosing a row writes nothing into the field;
    // the text and the caret at 7, its end, stay as typed.
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), "anna;be");
    EXPECT_EQ(field->cursorPosition(), 7);
    // Typing on opens it again.
    Type("r");
    EXPECT_EQ(Offered(), (QStringList{"Bert", "bernd", "Berta"}));
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(PieceCompleterTest, ReturnWithNothingChosenClosesThePopupOnly) {
    const QSignalSpy returns(field, &QLineEdit::returnPressed);
    Type("be");
    ASSERT_TRUE(PopupShown());
    Press(Qt::Key_Return);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), "be");
    EXPECT_EQ(returns.count(), 0);
    // A name chosen before the next letter was typed is chosen no more.
    Type("r");
    // With "ber" typed, two Downs choose bernd. The "t" then narrows the list to Bert and Berta
    // with no row chosen, so Return closes the popup and leaves "bert" instead of taking a name.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Type("t");
    ASSERT_EQ(Offered(), (QStringList{"Bert", "Berta"}));
    Press(Qt::Key_Return);
    EXPECT_EQ(field->text(), "bert");
}

TEST_F(PieceCompleterTest, TabClosesThePopupAndMovesOnWithoutTakingAName) {
    // Bert is chosen when Tab is pressed, yet the field keeps "be": Return or a click takes a
    // name, Tab does not.
    Type("be");
    Press(Qt::Key_Down);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([this] { return next->hasFocus(); }, 5000));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), "be");
}

TEST_F(PieceCompleterTest, TextTheProgramSetsOpensNoPopup) {
    field->setText(QStringLiteral("be"));
    field->insertAtCaret(QStringLiteral("r"));
    // Gives queued work a chance to run, so that a popup opened with a delay would be noticed too.
    QTest::qWait(20);
    EXPECT_FALSE(PopupShown());
    // The program's "be" and "r" count once the user types: the piece is now "bert", which leaves
    // two names.
    Type("t");
    EXPECT_EQ(Offered(), (QStringList{"Bert", "Berta"}));
}

TEST_F(PieceCompleterTest, OffersOnlyWithTheCaretAtTheEnd) {
    Type("anna;be");
    // The popup has to be closed first, so that the "n" goes to the field at its new caret
    // position, 2. That makes "annna;be", whose last piece still fits three names, but the caret
    // is not at the end.
    Press(Qt::Key_Escape);
    field->setCursorPosition(2);
    Type("n");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), "annna;be");
}

TEST_F(PieceCompleterTest, NamesGivenAnewReplaceTheOldOnesAndNoNamesOfferNothing) {
    completer->setNames({QStringLiteral("zora")});
    Type("b");
    EXPECT_FALSE(PopupShown());
    field->clear();
    Type("zo");
    EXPECT_EQ(Offered(), QStringList{"zora"});
    // The popup is open with "zora" at this point; taking the names away has to close it at once,
    // without waiting for another key.
    completer->setNames({});
    EXPECT_FALSE(PopupShown());
    Type("r");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(field->text(), "zor");
}

TEST_F(PieceCompleterTest, ShowsAtMostTenNamesAtATime) {
    QStringList names;
    for (int i = 1; i <= 15; ++i)
        names << QStringLiteral("name%1").arg(i);
    completer->setNames(names);
    Type("NAME");
    ASSERT_EQ(Offered().size(), 15);
    QAbstractItemView* popup = Popup();
    int shown = 0;
    // Counts the rows that lie wholly inside the viewport; one that is cut off does not count.
    // Offered above gives all 15 because it reads the model.
    for (int row = 0; row < 15; ++row)
        if (popup->viewport()->rect().contains(popup->visualRect(popup->model()->index(row, 0))))
            ++shown;
    EXPECT_EQ(shown, 10);
    EXPECT_TRUE(popup->verticalScrollBar()->isVisible());
    // The last one can still be reached.
    Press(Qt::Key_Up);
    // The Up before this had no chosen row to start from and went round to the last one, scrolling
    // it into reach.
    Press(Qt::Key_Return);
    EXPECT_EQ(field->text(), "name15;");
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// In a dialog, the keys the popup takes are no answer to the dialog: Return
// that takes a name does not press the default button, Escape that closes
// the popup does not cancel.
TEST(PieceCompleterInADialog, ReturnAndEscapeOfThePopupReachNotTheDialog) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new LineField(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // Both buttons end the dialog, so a Return passed on to it would press OK and give Accepted,
    // and a stray Escape would give Rejected.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* completer = new PieceCompleter(field);
    completer->setNames({QStringLiteral("Bert"), QStringLiteral("bernd")});
    int result = -1;
    // Set up before exec, which returns only when the dialog is closed; the whole exchange below
    // runs inside it.
    test::WhenShown<QDialog>([&](QDialog* shown) {
        // A popup opened before the dialog is the active window closes as
        // the activation arrives.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        field->setFocus();
        const auto type = [&](const char* text) {
            for (const char* c = text; *c; ++c) {
                QWidget* target = QApplication::activePopupWidget();
                QTest::keyClick(target ? target : field, *c);
            }
        };
        const auto press = [&](Qt::Key key) {
            QWidget* target = QApplication::activePopupWidget();
            QTest::keyClick(target ? target : field, key);
        };
        type("be");
        EXPECT_TRUE(completer->popup()->isVisible());
        press(Qt::Key_Escape);
        EXPECT_FALSE(completer->popup()->isVisible());
        EXPECT_TRUE(shown->isVisible());
        // Typing on after Escape opens the popup again. The piece is now "ber", which fits both
        // names, and Down chooses the first, Bert.
        type("r");
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(field->text(), "Bert;");
        EXPECT_TRUE(shown->isVisible());
        // With the popup closed, the keys are the dialog's again.
        press(Qt::Key_Escape);
    });
    result = dialog.exec();
    // This comes from the last Escape, pressed with the popup closed. The visibility checks in the
    // callback show that the earlier Escape and the Return had not ended the dialog.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(field->text(), "Bert;");
}

} // namespace
} // namespace morvane
