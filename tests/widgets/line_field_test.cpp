// The one-line field's rules on a real field: typed, pasted and set text.
#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace morvane {
namespace {

using test::Unicode;

class LineFieldTest : public test::GuiTest {
  protected:
    void SetUp() override { window_ = std::make_unique<QWidget>(); }
    void TearDown() override {
        window_.reset();
        test::GuiTest::TearDown();
    }

    LineField* MakeField(LineField::Rules rules = LineField::AnyText) {
        auto* field = new LineField(window_.get(), rules);
        window_->show();
        return field;
    }

    // A window whose focus can be seen to move.
    QWidget* ShowActive() {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return window_.get();
    }

    std::unique_ptr<QWidget> window_;
};

// However a line break reaches a one-line field, it leaves one space; a NUL
// leaves nothing.
TEST_F(LineFieldTest, NeverHoldsALineEnd) {
    LineField* field = MakeField();
    field->setText(QStringLiteral("a\r\nb\nc\rd"));
    EXPECT_EQ(field->text(), "a b c d");
    const struct {
        const char* pasted;
        const char* held;
    } cases[] = {{"x\r\ny", "x y"}, {"x\n\ny", "x  y"}, {"\r\r\n", "  "}, {"x\ry\n", "x y "}};
    for (const auto& c : cases) {
        field->clear();
        test::PasteInto(field, QString::fromLatin1(c.pasted));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.held)) << c.pasted;
    }
    field->setText(QString::fromLatin1("n\0u\0l", 5));
    EXPECT_EQ(field->text(), "nul");
    SetFieldTextUtf8(*field, "eins\r\nzwei");
    EXPECT_EQ(field->text(), "eins zwei");
    // The caret stays where the paste ended.
    field->setText(QStringLiteral("ab"));
    field->setCursorPosition(1);
    test::PasteInto(field, QStringLiteral("\r\nX\r\n"));
    EXPECT_EQ(field->text(), "a X b");
    EXPECT_EQ(field->cursorPosition(), 4);
}

TEST_F(LineFieldTest, Cp1252OnlyFieldRefusesAForeignCharacterWhole) {
    LineField* field = MakeField(LineField::Cp1252Only);
    field->setText(QStringLiteral("bo;"));
    field->end(false);
    test::PasteInto(field, Unicode("\xC5\x81ukasz;anna"));
    test::TypeInto(field, Unicode("\xE2\x98\xBA"));
    EXPECT_EQ(field->text(), "bo;");
    test::PasteInto(field, Unicode("J\xC3\xB6rg\xE2\x82\xAC"));
    EXPECT_EQ(FieldText(*field), "bo;J\xF6rg\x80");
    // Set by the program, it is there, and reads as references.
    field->setText(Unicode("a;\xC5\x81u;\xF0\x9F\x98\x80"));
    EXPECT_EQ(FieldText(*field), "a;&#321;u;&#128512;");
}

TEST_F(LineFieldTest, DigitsOnlyFieldTakesOnlyDigitsFromTheKeyboard) {
    LineField* field = MakeField(LineField::DigitsOnly);
    test::TypeInto(field, QStringLiteral("1a2"));
    EXPECT_EQ(field->text(), "12");
    test::PasteInto(field, QStringLiteral("3 4"));
    EXPECT_EQ(field->text(), "12");
    field->setText(QStringLiteral("ab"));
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(LineFieldTest, HasNoLengthLimit) {
    LineField* field = MakeField();
    field->setText(QString(50'000, QLatin1Char('a')));
    EXPECT_EQ(field->text().size(), 50'000);
    field->end(false);
    test::PasteInto(field, QString(40'000, QLatin1Char('b')));
    EXPECT_EQ(field->text().size(), 90'000);
}

TEST_F(LineFieldTest, TextsCrossAsCp1252) {
    LineField* field = MakeField();
    field->setText(ToWidgetText("Gr\xFC\xDF"));
    EXPECT_EQ(field->text(), Unicode("Grüß"));
    field->home(false);
    test::TypeInto(field, Unicode("€☺"));
    // What cp1252 cannot hold becomes a reference; as typed, it stays.
    EXPECT_EQ(FieldText(*field), "\x80&#9786;Gr\xFC\xDF");
    EXPECT_EQ(FieldTextUtf8(*field), "\xE2\x82\xAC\xE2\x98\xBAGr\xC3\xBC\xC3\x9F");
}

// An insertion made from elsewhere (a toolbar, a dialog's result) replaces
// what the user selected in the field, though the focus is elsewhere, and
// the focus stays there.
TEST_F(LineFieldTest, InsertAtCaretReplacesTheSelectionKeptWhileTheFocusIsElsewhere) {
    auto* layout = new QVBoxLayout(window_.get());
    LineField* field = MakeField();
    auto* edit = new MessageEdit(window_.get());
    layout->addWidget(field);
    layout->addWidget(edit);
    field->setText(QStringLiteral("hello world"));
    ShowActive();
    field->setFocus();
    field->setSelection(6, 5);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
    QTest::qWait(20); // the field's own queued work when it lost the focus
    EXPECT_EQ(field->selectedText(), "world");
    field->insertAtCaret(QStringLiteral("there"));
    EXPECT_EQ(field->text(), "hello there");
    EXPECT_EQ(field->cursorPosition(), 11);
    EXPECT_TRUE(edit->hasFocus());
    // One undo step takes it back.
    field->undo();
    EXPECT_EQ(field->text(), "hello world");

    // Without a selection, at the caret.
    field->setCursorPosition(5);
    field->insertAtCaret(QStringLiteral(","));
    EXPECT_EQ(field->text(), "hello, world");
    EXPECT_EQ(field->cursorPosition(), 6);
}

// --- A pasted list in the recipient field ---------------------------------------------

struct ListPasteCase {
    const char* name;
    const char* held; // the field's text, "|" the caret or "[...]" the selection
    const char* pasted;
    const char* after;
};

void PrintTo(const ListPasteCase& c, std::ostream* out) {
    *out << c.name;
}

class ListPasteTest : public LineFieldTest, public ::testing::WithParamInterface<ListPasteCase> {
  protected:
    // A field holding `held`, its caret or selection where it shows them.
    LineField* FieldHolding(const QString& held) {
        LineField* field = MakeField(LineField::Cp1252Only | LineField::PastedListAsNames);
        QString text = held;
        const qsizetype caret = text.indexOf(QLatin1Char('|'));
        const qsizetype start = text.indexOf(QLatin1Char('['));
        text.remove(QLatin1Char('|')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        field->setText(text);
        if (start >= 0)
            field->setSelection(static_cast<int>(start),
                                static_cast<int>(held.indexOf(QLatin1Char(']')) - start - 1));
        else
            field->setCursorPosition(static_cast<int>(caret >= 0 ? caret : text.size()));
        return field;
    }
};

TEST_P(ListPasteTest, BecomesItsNamesJoinedBySemicolons) {
    const ListPasteCase& c = GetParam();
    LineField* field = FieldHolding(Unicode(c.held));
    const QString before = field->text();
    test::PasteInto(field, Unicode(c.pasted));
    EXPECT_EQ(field->text(), Unicode(c.after));
    // One undo step takes the whole paste back.
    field->undo();
    EXPECT_EQ(field->text(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, ListPasteTest,
    ::testing::Values(
        ListPasteCase{"OneNameALine", "", "Falke\nHorst Sturmschwinge\nAquila",
                      "Falke;Horst Sturmschwinge;Aquila"},
        ListPasteCase{"EmptyLinesAndSpacesDropped", "", "\r\n  Falke \r\n\r\n Horst\r\n", "Falke;Horst"},
        ListPasteCase{"ATablesNames", "",
                      "Rang\tName\tPunkte\n1\tFalke\t12.345\n2.\tBjörn Eisenfaust\t9.876\n",
                      "Falke;Björn Eisenfaust"},
        ListPasteCase{"OneRowOfATable", "", "7\tFalke\t300", "Falke"},
        ListPasteCase{"AfterANameASeparator", "bo|", "Falke\nHorst", "bo;Falke;Horst"},
        ListPasteCase{"AfterASeparatorNoOther", "bo; |", "Falke\nHorst", "bo; Falke;Horst"},
        ListPasteCase{"BeforeANameASeparator", "|bo", "Falke\nHorst", "Falke;Horst;bo"},
        ListPasteCase{"BetweenNames", "anna;|bo", "Falke\nHorst", "anna;Falke;Horst;bo"},
        ListPasteCase{"ReplacesTheSelection", "anna;[xx];bo", "Falke\nHorst", "anna;Falke;Horst;bo"},
        ListPasteCase{"NoNamesInsertNothing", "bo|", "\n \n", "bo"},
        ListPasteCase{"ANameWithoutLineBreakAsIs", "bo;|", "Falke Horst", "bo;Falke Horst"}),
    [](const auto& info) { return std::string(info.param.name); });

// The names pass the field's rules like typing: one cp1252 cannot hold
// refuses the paste whole.
TEST_F(ListPasteTest, AForeignCharacterRefusesThePasteWhole) {
    LineField* field = FieldHolding(QStringLiteral("bo;"));
    test::PasteInto(field, Unicode("Falke\nŁukasz"));
    EXPECT_EQ(field->text(), "bo;");
}

// Without the rule, a pasted list is one line of spaces, as before.
TEST_F(LineFieldTest, WithoutTheRuleAListIsOneLine) {
    LineField* field = MakeField(LineField::Cp1252Only);
    test::PasteInto(field, QStringLiteral("1\tFalke\n2\tHorst"));
    EXPECT_EQ(field->text(), "1\tFalke 2\tHorst");
}

TEST_F(ListPasteTest, TheContextMenusPasteAndADropTakeTheNamesToo) {
    LineField* field = FieldHolding(QStringLiteral("bo"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Falke\nHorst"));
    test::RunLater([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->shortcut() == QKeySequence(QKeySequence::Paste) ||
                action->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                paste = action;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, field->rect().center(),
                              field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &menuKey);
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->text() != "bo"; }, 5000));
    EXPECT_EQ(field->text(), "bo;Falke;Horst");

    QMimeData dropped;
    dropped.setText(QStringLiteral("1\tAquila\n2\tIda\n"));
    QDropEvent drop(QPointF(field->width() - 2, field->height() / 2.0), Qt::CopyAction, &dropped,
                    Qt::LeftButton, Qt::NoModifier);
    // Straight to the field, as the drag's own machinery hands it on.
    static_cast<QObject*>(field)->event(&drop);
    EXPECT_EQ(field->text(), "bo;Falke;Horst;Aquila;Ida");
}

} // namespace
} // namespace morvane
