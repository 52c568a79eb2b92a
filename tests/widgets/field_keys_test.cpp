// Keys the program's fields leave alone: Alt with a letter no control takes
// types nothing, AltGr types its characters as a German keyboard sends them
// (on X11 without Alt, on Windows as Ctrl+Alt). Key events with the
// modifiers and text each system gives them; tests/app/x11_keys_test.cpp
// presses the keys on a real X server.
#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/message_edit.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace morvane {
namespace {

using test::Unicode;

struct KeyCase {
    const char* name;
    int key;
    const char* text; // UTF-8
    Qt::KeyboardModifiers modifiers;
    bool typed;
};

const KeyCase kKeys[] = {
    {"Alt+x", Qt::Key_X, "x", Qt::AltModifier, false},
    {"Alt+Shift+X", Qt::Key_X, "X", Qt::AltModifier | Qt::ShiftModifier, false},
    {"Alt+ä", Qt::Key_Adiaeresis, "ä", Qt::AltModifier, false},
    {"Alt+1", Qt::Key_1, "1", Qt::AltModifier, false},
    // AltGr on X11: its own level of the key, no Alt.
    {"AltGr+q (X11)", Qt::Key_At, "@", Qt::NoModifier, true},
    {"AltGr+7 (X11)", Qt::Key_BraceLeft, "{", Qt::GroupSwitchModifier, true},
    {"AltGr+e (X11)", 0x20AC, "€", Qt::GroupSwitchModifier, true},
    // AltGr on Windows: Ctrl+Alt, the key named by what it types or by its
    // letter.
    {"AltGr+8 (Windows)", Qt::Key_BracketLeft, "[", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr+9 (Windows)", Qt::Key_BracketRight, "]", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr+0 (Windows)", Qt::Key_BraceRight, "}", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr+q (Windows)", Qt::Key_Q, "@", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr+e (Windows)", Qt::Key_E, "€", Qt::ControlModifier | Qt::AltModifier, true},
    // Option on a Mac types another character than the key's own.
    {"Option+l (Mac)", Qt::Key_L, "@", Qt::AltModifier, true},
    {"a plain letter", Qt::Key_A, "a", Qt::NoModifier, true},
};

class FieldKeysTest : public test::GuiTest {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        field = new LineField(window_.get(), LineField::Cp1252Only);
        edit = new MessageEdit(window_.get());
        layout->addWidget(field);
        layout->addWidget(edit);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    static QString TextOf(QWidget* widget) {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text();
        return static_cast<QPlainTextEdit*>(widget)->toPlainText();
    }

    std::unique_ptr<QWidget> window_;
    LineField* field = nullptr;
    MessageEdit* edit = nullptr;
};

TEST_F(FieldKeysTest, AltWithALetterTypesNothingAltGrTypesItsCharacter) {
    for (QWidget* widget : {static_cast<QWidget*>(field), static_cast<QWidget*>(edit)}) {
        widget->setFocus();
        for (const KeyCase& c : kKeys) {
            SCOPED_TRACE(std::string(c.name) + " in " + widget->metaObject()->className());
            const QString before = TextOf(widget);
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.key), Unicode(c.text),
                                c.modifiers);
            EXPECT_EQ(TextOf(widget), c.typed ? before + Unicode(c.text) : before);
        }
        EXPECT_EQ(TextOf(widget), Unicode("@{€[]}@€@a"));
    }
}

} // namespace
} // namespace morvane
