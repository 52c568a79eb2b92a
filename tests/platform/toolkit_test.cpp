/*
 * Drives the GUI toolkit through its numbered windows and controls, and checks the results both
 * through its own calls and on the Qt widgets behind them. Texts go in and come out as cp1252
 * bytes, while the widgets hold Unicode, so many expectations look at the same text from both
 * sides. User actions are simulated with the test helpers or QTest, and the events they queue are
 * read with DrainEvents. The fixture opens one window per test; the two conversion tests need
 * none.
 */
#include "gui_test.h"

#include "widgets/cp1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

namespace morvane {
namespace {

using test::DrainEvents;
using test::GuiTest;

// Windows and controls are addressed by these numbers. A number that is in use cannot be given to
// a second control until its window is closed.
constexpr int kWindow = 90;
constexpr int kField = 91;
constexpr int kArea = 92;
constexpr int kOther = 93;
constexpr int kTable = 94;

// Each test starts with an open window to put its controls in. The base set-up runs first, before
// any window is opened.
class ToolkitTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(OpenWindow(kWindow, {0, 0, 300, 200}, "Probe", kTitleBar | kCloseBox | kCentred));
    }
};

// The round trip starts at byte 1, so NUL is not part of it. A character outside cp1252 turns into
// a decimal reference: U+263A gives 9786. U+1F600 takes two UTF-16 units in a QString but must
// give the one number 128512, not one reference for each half.
TEST(Cp1252, RoundTripsEveryByteAndMarksWhatItCannotHold) {
    Text all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    EXPECT_EQ(FromCp1252("\xE4\x80"), QString::fromUtf8("ä€"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xE2\x98\xBA"
                                         "b\xF0\x9F\x98\x80")),
              "a&#9786;b&#128512;");
}

// A zero-width no-break space (a byte order mark at the start of a pasted
// text) is a character like any other cp1252 cannot hold.
TEST(Cp1252, ByteOrderMarkBecomesItsOwnReference) {
    const QString bom(QChar(0xFEFF));
    EXPECT_EQ(ToCp1252(bom + "a" + bom), "&#65279;a&#65279;");
    EXPECT_FALSE(FitsCp1252(bom));
    // Byte 0x81 has no printable character in cp1252, yet it has to survive the trip through
    // QString and count as fitting.
    EXPECT_TRUE(FitsCp1252(FromCp1252("\x80\x81\xFF")));
    EXPECT_FALSE(FitsCp1252(QString::fromUtf8("\xC5\x81")));
    // A tag character, which a system converter would drop without a word.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xF3\xA0\x80\x80")), "a&#917504;");
}

// However a line break reaches a one-line field, it leaves one space; a NUL
// leaves nothing.
TEST_F(ToolkitTest, OneLineFieldNeverHoldsALineEnd) {
    // CR LF counts as one break, a lone LF or CR as one each, so three breaks leave three spaces.
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, "a\r\nb\nc\rd"));
    EXPECT_EQ(GetText(kField), "a b c d");
    const struct {
        const char* pasted;
        const char* held;
    } cases[] = {{"x\r\ny", "x y"}, {"x\n\ny", "x  y"}, {"\r\r\n", "  "}, {"x\ry\n", "x y "}};
    // Two breaks in a row leave two spaces, they are not merged. "\r\r\n" is a lone CR followed by
    // a CR LF pair, which makes two as well.
    for (const auto& c : cases) {
        SetText(kField, "");
        test::PasteInto(kField, c.pasted);
        EXPECT_EQ(GetText(kField), c.held) << c.pasted;
    }
    // The length is given because a string built from the bare literal would end at the first NUL.
    SetText(kField, std::string("n\0u\0l", 5));
    EXPECT_EQ(GetText(kField), "nul");
    // The caret stays where the paste ended.
    SetText(kField, "ab");
    // With the caret between a and b, the paste becomes space, X, space. These three characters
    // move the caret from 1 to 4.
    qobject_cast<QLineEdit*>(ControlWidget(kField))->setCursorPosition(1);
    test::PasteInto(kField, "\r\nX\r\n");
    EXPECT_EQ(GetText(kField), "a X b");
    EXPECT_EQ(qobject_cast<QLineEdit*>(ControlWidget(kField))->cursorPosition(), 4);
}

TEST_F(ToolkitTest, Cp1252OnlyFieldRefusesAForeignCharacterWhole) {
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, "bo;", kCp1252Only));
    // A new field has its caret at the start, so it is moved to the end for the pasted text to
    // land behind "bo;".
    qobject_cast<QLineEdit*>(ControlWidget(kField))->end(false);
    // One letter outside cp1252 refuses the whole paste, so "anna" does not arrive either.
    // Dropping just the foreign letter would leave a different name in the field.
    test::PasteInto(kField, QString::fromUtf8("\xC5\x81ukasz;anna"));
    test::TypeInto(kField, QString::fromUtf8("\xE2\x98\xBA"));
    EXPECT_EQ(GetText(kField), "bo;");
    // The umlaut and the euro sign both exist in cp1252, as bytes F6 and 80, so this paste is
    // accepted.
    test::PasteInto(kField, QString::fromUtf8("J\xC3\xB6rg\xE2\x82\xAC"));
    EXPECT_EQ(GetText(kField), "bo;J\xF6rg\x80");
    EXPECT_TRUE(HoldsOnlyCp1252(kField));
    // Set past the check, it is there, and can be pointed at.
    qobject_cast<QLineEdit*>(ControlWidget(kField))
        ->setText(QString::fromUtf8("a;\xC5\x81u;\xF0\x9F\x98\x80"));
    EXPECT_FALSE(HoldsOnlyCp1252(kField));
    // Each foreign character gives one substitute, also the emoji that takes two UTF-16 units.
    EXPECT_EQ(GetTextSubstituting(kField, '?'), "a;?u;?");
}

TEST_F(ToolkitTest, OneLineFieldHasNoLengthLimit) {
    // QLineEdit stops at 32767 characters by default. Both the text at creation and the later
    // paste go beyond that, and 50,000 plus 40,000 must all be there.
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, std::string(50'000, 'a')));
    EXPECT_EQ(GetText(kField).size(), 50'000u);
    test::PasteInto(kField, QString(40'000, QLatin1Char('b')));
    EXPECT_EQ(GetText(kField).size(), 90'000u);
}

TEST_F(ToolkitTest, CloseBoxOnlyAsks) {
    // The request only queues an event. The window stays open until the program calls CloseWindow
    // itself.
    test::RequestClose(kWindow);
    const auto events = DrainEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Event& e) {
        return e.kind == EventKind::CloseRequest && e.window == kWindow;
    }));
    EXPECT_TRUE(IsWindowOpen(kWindow));
    CloseWindow(kWindow);
    EXPECT_FALSE(IsWindowOpen(kWindow));
}

TEST_F(ToolkitTest, ClosingFreesNumbersAndDropsTheirQueuedEvents) {
    ASSERT_TRUE(CreateButton(kWindow, kOther, {0, 0, 80, 20}, "OK."));
    // The number is taken by the button above, so a second control with it is refused.
    EXPECT_FALSE(CreateButton(kWindow, kOther, {0, 0, 80, 20}, "again"));
    // The click queues an event that is still unread when the window closes. It must not come out
    // afterwards, since the number could by then belong to another control.
    test::ClickControl(kOther);
    CloseWindow(kWindow);
    for (const Event& e : DrainEvents())
        EXPECT_NE(e.kind, EventKind::Control);
    // Opening the window again under its old number shows that both the window's and the button's
    // number are free.
    ASSERT_TRUE(OpenWindow(kWindow, {0, 0, 300, 200}, "Probe", kTitleBar));
    EXPECT_TRUE(CreateButton(kWindow, kOther, {0, 0, 80, 20}, "OK."));
}

TEST_F(ToolkitTest, TextsCrossAsCp1252AndAreaLinesAsCrLf) {
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, "Gr\xFC\xDF"));
    ASSERT_TRUE(CreateTextArea(kWindow, kArea, {0, 20, 200, 100}, "a\r\nb"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(ControlWidget(kField))->text(), QString::fromUtf8("Grüß"));
    // The widget keeps a bare LF between lines; the CR is put back when the text is read out.
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(ControlWidget(kArea))->toPlainText(), "a\nb");
    EXPECT_EQ(GetText(kArea), "a\r\nb");
    // The euro sign has a cp1252 byte and comes back as 80, while the smiley comes back as a
    // reference.
    test::TypeInto(kField, QString::fromUtf8("€☺"));
    // The caret of a new field stands at its start.
    EXPECT_EQ(GetText(kField), "\x80&#9786;Gr\xFC\xDF");
    EXPECT_FALSE(IsTextEmpty(kArea));
    SetText(kArea, "");
    EXPECT_TRUE(IsTextEmpty(kArea));
}

TEST_F(ToolkitTest, InsertAtCaretReplacesSelectionOfAFieldWithoutFocus) {
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, "hello world"));
    ASSERT_TRUE(CreateTextArea(kWindow, kArea, {0, 20, 200, 100}, "abc"));
    auto* field = qobject_cast<QLineEdit*>(ControlWidget(kField));
    auto* area = qobject_cast<QPlainTextEdit*>(ControlWidget(kArea));
    // The focus can only be seen to stay in an active window.
    ActivateWindow(kWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowWidget(kWindow)));
    field->setFocus();
    // Selects the five characters of "world". The focus then moves to the area, and the selection
    // has to outlast that for the insertion to replace it.
    field->setSelection(6, 5);
    area->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(area->hasFocus());
    InsertAtCaret(kField, "there");
    EXPECT_EQ(GetText(kField), "hello there");
    // The inserted five letters begin at 6, so the caret ends at 11, behind them.
    EXPECT_EQ(field->cursorPosition(), 11);
    EXPECT_TRUE(area->hasFocus());

    QTextCursor cursor = area->textCursor();
    // Same check with the roles swapped and nothing selected: two letters put in at 1 leave the
    // caret at 3.
    cursor.setPosition(1);
    area->setTextCursor(cursor);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    InsertAtCaret(kArea, "XY");
    EXPECT_EQ(GetText(kArea), "aXYbc");
    EXPECT_EQ(area->textCursor().position(), 3);
    EXPECT_TRUE(field->hasFocus());
    // Text inserted by the program leaves no undo step in the area.
    EXPECT_FALSE(area->document()->isUndoAvailable());
}

TEST_F(ToolkitTest, MessageBoxIsModalAndShowsItsTextPlain) {
    // The starting values differ from the expected ones, so the checks fail if the queued function
    // never got to look at the box.
    Qt::TextFormat format = Qt::RichText;
    Qt::WindowModality modality = Qt::NonModal;
    QString text;
    // ShowMessageBox does not return while the box is open, so the inspection is queued beforehand
    // and runs while the box is showing. It copies what it needs before it clicks OK, and that
    // click lets the call return.
    test::RunLater([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        modality = box->windowModality();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessageBox("Servermeldung", "<b>Fehler</b>\nZeile");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // The tags must appear as typed characters; as rich text they would turn into bold type.
    EXPECT_EQ(text, "<b>Fehler</b>\nZeile");
}

TEST_F(ToolkitTest, NumericFieldTakesOnlyDigitsFromTheKeyboard) {
    ASSERT_TRUE(CreateTextField(kWindow, kField, {0, 0, 100, 20}, "x", kNumericOnly));
    SetText(kField, "");
    // The letter is dropped and the digits around it stay.
    test::TypeInto(kField, "1a2");
    EXPECT_EQ(GetText(kField), "12");
    // The restriction concerns typing; a text set by the program goes in as it is.
    SetText(kField, "ab");
    EXPECT_EQ(GetText(kField), "ab");
}

TEST_F(ToolkitTest, TableSplitsRowsAndReportsDoubleClickAnywhere) {
    ASSERT_TRUE(CreateTable(kWindow, kTable, {0, 0, 300, 150}, "Nickname", 100, kFullRowSelect));
    AddTableColumn(kTable, 1, "Stamm", 100);
    AddTableColumn(kTable, 2, "Vermerk", 95);
    // Line feeds separate the cells of a row. The second row gives one cell for three columns, and
    // the ones it lacks read as empty.
    AddTableRow(kTable, "anna\nWolf\n");
    AddTableRow(kTable, "bo");
    ASSERT_EQ(TableRowCount(kTable), 2);
    EXPECT_EQ(TableCell(kTable, 0, 1), "Wolf");
    EXPECT_EQ(TableCell(kTable, 1, 2), "");
    // Adding rows selects none of them; -1 stands for no selected row.
    EXPECT_EQ(SelectedTableRow(kTable), -1);
    auto* table = qobject_cast<QTreeView*>(ControlWidget(kTable));
    ASSERT_NE(table, nullptr);
    table->setCurrentIndex(table->model()->index(1, 0));
    EXPECT_EQ(SelectedTableRow(kTable), 1);
    // Clears the events caused so far, so that the double click found below comes from the mouse.
    DrainEvents();
    // The point lies well below the two short rows, so the event must come without a row under the
    // mouse.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, 140));
    const auto events = DrainEvents();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Event& e) {
        return e.kind == EventKind::Control && e.number == kTable && e.subtype == EventSubtype::DoubleClick;
    }));
}

TEST_F(ToolkitTest, RemovingRowsKeepsOnlyTheOtherSelectedRowsSelected) {
    ASSERT_TRUE(CreateTable(kWindow, kTable, {0, 0, 300, 150}, "Nickname", 100,
                            kFullRowSelect | kManyRowsSelectable));
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        AddTableRow(kTable, name);
    auto* table = qobject_cast<QTreeView*>(ControlWidget(kTable));
    ASSERT_NE(table, nullptr);
    // Selects "b", "d" and "e" through the selection model, as a user would with several clicks.
    for (int row : {1, 3, 4})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes "d" the current row without touching the selection. It is about to be removed, which
    // makes Qt choose another current row.
    table->selectionModel()->setCurrentIndex(table->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(SelectedTableRows(kTable), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(SelectedTableRow(kTable), 3); // the current one

    // Numbers out of range and repeats are ignored; "b" and "e" stay selected
    // under their new numbers, and Qt's neighbour of "d" does not join them.
    const int gone[] = {3, 0, 99, -1, 3};
    // Of the five numbers just 0 and 3 take effect, so "a" and "d" go. "b" moves from 1 to 0 and
    // "e" from 4 to 2. The numbers all mean rows as they stood before the call, in whatever order
    // they are given.
    RemoveTableRows(kTable, gone);
    ASSERT_EQ(TableRowCount(kTable), 4);
    EXPECT_EQ(TableCell(kTable, 0, 0) + TableCell(kTable, 1, 0) + TableCell(kTable, 2, 0) +
                  TableCell(kTable, 3, 0),
              "bcef");
    EXPECT_EQ(SelectedTableRows(kTable), (std::vector<int>{0, 2}));

    // Row 2 is now "e". Once it is gone, "b" is the one selected row left.
    RemoveTableRow(kTable, 2);
    EXPECT_EQ(SelectedTableRows(kTable), (std::vector<int>{0}));
    EXPECT_EQ(SelectedTableRow(kTable), 0);
}

// Many scattered rows (a sorted table with a whole tribe selected, then sorted
// by another column) go in one sweep; every row that stays keeps its cells.
TEST_F(ToolkitTest, RemovingManyScatteredRowsKeepsEveryOtherRowWhole) {
    ASSERT_TRUE(CreateTable(kWindow, kTable, {0, 0, 300, 150}, "Nickname", 100,
                            kFullRowSelect | kManyRowsSelectable));
    AddTableColumn(kTable, 1, "Stamm", 100);
    constexpr int kRows = 300;
    for (int row = 0; row < kRows; ++row)
        AddTableRow(kTable, "name" + std::to_string(row) + "\ntribe" + std::to_string(row));
    std::vector<int> gone;
    // Takes the odd rows from 5 to 299, which are 148 rows with no two adjacent, and leaves 152.
    for (int row = 5; row < kRows; row += 2) // far more separate runs than one by one would take
        gone.push_back(row);
    RemoveTableRows(kTable, gone);

    ASSERT_EQ(TableRowCount(kTable), kRows - static_cast<int>(gone.size()));
    std::vector<int> expected;
    // Lists the old numbers of the rows that stay: 0 to 4, then the even ones. New row 5 is
    // therefore old row 6, and both of its cells must still carry that number.
    for (int row = 0; row < kRows; ++row)
        if (row < 5 || row % 2 == 0)
            expected.push_back(row);
    for (int row = 0; row < TableRowCount(kTable); ++row) {
        const std::string n = std::to_string(expected[static_cast<size_t>(row)]);
        EXPECT_EQ(TableCell(kTable, row, 0), "name" + n) << "row " << row;
        EXPECT_EQ(TableCell(kTable, row, 1), "tribe" + n) << "row " << row;
    }
}

} // namespace
} // namespace morvane
