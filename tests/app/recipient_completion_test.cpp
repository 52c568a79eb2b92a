// Nickname completion in the real main window's recipient field: a name
// taken from the popup is an edit of the field and nothing else, and the
// nicknames follow the mail group dialog's saves. How the popup behaves is
// tests/widgets/piece_completer_test.cpp's.
#include "app_test.h"

#include "widgets/piece_completer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace morvane {
namespace {

using test::WhenShown;

void WriteGroups(const QByteArray& bytes) {
    QFile file(QStringLiteral("mailgroup.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class RecipientCompletionTest : public test::AppTest {
  protected:
    void PrepareFolder() override {
        WriteGroups("anna\r\nWolf\r\n\r\nBert\r\nWolf\r\n\r\nbernd\r\nB\xE4r\r\n\r\n");
    }

    void SetUp() override {
        AppTest::SetUp();
        FocusField();
    }

    // Typing needs the field's window active, also after a dialog closed.
    void FocusField() {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Recipients()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Recipients()->hasFocus(); }, 5000));
    }

    QAbstractItemView* Popup() const {
        auto* completer = Recipients()->findChild<PieceCompleter*>();
        EXPECT_NE(completer, nullptr);
        return completer ? completer->popup() : nullptr;
    }

    // The names the popup offers, top to bottom.
    QStringList Offered() const {
        QStringList names;
        QAbstractItemView* popup = Popup();
        if (popup == nullptr || !popup->isVisible())
            return names;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            names << popup->model()->index(row, 0).data().toString();
        return names;
    }

    // Keys as the keyboard delivers them: to the popup while one is open.
    void Press(Qt::Key key) const {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : Recipients(), key);
    }
    void Type(const char* text) const {
        for (const char* c = text; *c != '\0'; ++c) {
            QWidget* popup = QApplication::activePopupWidget();
            QTest::keyClick(popup ? popup : Recipients(), *c);
        }
    }

    // Opens "Empfänger verwalten" and leaves it with the button `press`.
    void ManageRecipientsAndPress(const QString& press) {
        bool shown = false;
        WhenShown<QDialog>([&](QDialog* dialog) {
            shown = true;
            test::Click(test::FindButton(dialog, press));
        });
        window->manageRecipientsAction()->trigger();
        ASSERT_TRUE(shown);
        FocusField();
    }
};

// The Return that takes a name is the popup's: "Absenden" stays unpressed,
// and the name taken counts as an edit of the field, which enables it.
TEST_F(RecipientCompletionTest, TakingANameWithReturnPressesNotAbsendenButEnablesIt) {
    test::TypeInto(Subject(), QStringLiteral("Treffen"));
    test::TypeInto(Message(), QStringLiteral("Heute"));
    FocusField();
    const QSignalSpy sends(window->sendAction(), &QAction::triggered);
    test::MessageBoxWatcher boxes;
    Type("anna;be");
    ASSERT_EQ(Offered(), (QStringList{"Bert", "bernd"}));
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(Recipients()->text(), "anna;Bert;");
    EXPECT_EQ(RecipientCount()->text(), test::Unicode("2 Empfänger"));
    EXPECT_TRUE(SendButton()->isEnabled());
    EXPECT_EQ(sends.count(), 0);
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
    // The completion is one step of the field's undo.
    Recipients()->undo();
    EXPECT_EQ(Recipients()->text(), "anna;be");
}

// The nicknames are read at start-up and after the dialog's "OK.", not after
// "Abbruch" and not while typing.
TEST_F(RecipientCompletionTest, NicknamesAreReadAgainOnlyAfterTheMailGroupDialogSaved) {
    WriteGroups("zora\r\nLuchs\r\n\r\n");
    Type("zo");
    EXPECT_EQ(Offered(), QStringList{});
    Recipients()->clear();

    ManageRecipientsAndPress(QStringLiteral("Abbruch"));
    Type("zo");
    EXPECT_EQ(Offered(), QStringList{});
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    Type("an");
    EXPECT_EQ(Offered(), QStringList{"anna"});
    Press(Qt::Key_Escape);
    Recipients()->clear();

    ManageRecipientsAndPress(QStringLiteral("OK."));
    Type("zo");
    EXPECT_EQ(Offered(), QStringList{"zora"});
    Press(Qt::Key_Escape);
    Recipients()->clear();
    Type("an");
    EXPECT_EQ(Offered(), QStringList{});
}

} // namespace
} // namespace morvane
