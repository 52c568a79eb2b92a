// The multi-line message edit on a real widget: Tab is typed, Shift+Tab
// leaves, and its text crosses with CR LF breaks.
#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

namespace morvane {
namespace {

using test::Unicode;

// Puts a message edit between two one-line fields in an active window, so that keys and focus
// moves run through Qt. The tests type or set text and compare what the widget holds with what the
// EditText functions hand out. The window owns all three widgets, so the fixture's plain pointers
// end with the reset in TearDown.
class MessageEditTest : public test::GuiTest {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        before = new LineField(window_.get());
        edit = new MessageEdit(window_.get());
        after = new LineField(window_.get());
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }, 5000));
    }
    void TearDown() override {
        window_.reset();
        test::GuiTest::TearDown();
    }

    LineField* before = nullptr;
    MessageEdit* edit = nullptr;
    LineField* after = nullptr;

  private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(MessageEditTest, TabIsTypedAndShiftTabMovesToTheControlBefore) {
    test::TypeInto(edit, QStringLiteral("a\tb"));
    EXPECT_EQ(edit->toPlainText(), "a\tb");
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return before->hasFocus(); }, 5000));
    EXPECT_EQ(edit->toPlainText(), "a\tb");
}

TEST_F(MessageEditTest, LinesCrossAsCrLfAndCp1252) {
    SetEditText(*edit, "a\r\nb \x80");
    EXPECT_EQ(edit->toPlainText(), Unicode("a\nb €"));
    test::TypeInto(edit, QStringLiteral("\n"));
    // The new break stands first because the caret is still at the start after SetEditText.
    EXPECT_EQ(EditText(*edit), "\r\na\r\nb \x80");
    edit->setPlainText(Unicode("x\n\xE2\x98\xBA"));
    // U+263A has no place in cp1252 and leaves as its decimal number, 9786; the UTF-8 reader keeps
    // its three bytes.
    EXPECT_EQ(EditText(*edit), "x\r\n&#9786;");
    EXPECT_EQ(EditTextUtf8(*edit), "x\r\n\xE2\x98\xBA");
    // A lone CR, a CR LF pair and a lone LF each become one break.
    SetEditTextUtf8(*edit, "eins\rzwei\r\ndrei\n");
    EXPECT_EQ(edit->toPlainText(), "eins\nzwei\ndrei\n");
}

TEST_F(MessageEditTest, LongLinesWrapAtTheWidthWithoutALineBreakInTheText) {
    const QString line =
        QStringLiteral("Morgen um acht am Tor, alle mit Proviant und Fackeln. ").repeated(20);
    edit->setPlainText(line);
    QTest::qWait(20);
    // The text is a single block, so a second layout line can only come from wrapping.
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_EQ(EditText(*edit), FromWidgetText(line));
}

} // namespace
} // namespace morvane
