// Nickname completion in the real recipient field: what the popup offers,
// how a name is taken or refused, and when the nicknames are read.
#include "app_test.h"

#include "app/recipient_completion.h"
#include "dialogs/mail_group_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace morvane {
namespace {

using test::AppTest;
using test::RunLater;

// Nicknames in file order: 'Berta' with spaces at its ends, an empty one and
// a repeat of 'anna'.
constexpr char kGroups[] = "anna\r\nWolf\r\n\r\n"
                           "Bert\r\nWolf\r\n\r\n"
                           "bernd\r\nB\xE4r\r\n\r\n"
                           " Berta \r\nB\xE4r\r\n\r\n"
                           "\r\n\r\n\r\n"
                           "anna\r\nFuchs\r\n\r\n"
                           "\xC4nne\r\nFuchs\r\n\r\n";

void WriteGroups(const QByteArray& bytes) {
    QFile file("mailgroup.cfg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class RecipientCompletionTest : public AppTest {
  protected:
    void PrepareFolder() override { WriteGroups(kGroups); }

    void SetUp() override {
        AppTest::SetUp();
        FocusField();
    }

    // Typing needs the field's window active, also after a dialog closed.
    void FocusField() {
        ActivateWindow(kMainWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(WindowWidget(kMainWindow)));
        SetFocus(kRecipientField);
        ASSERT_TRUE(Pump());
    }

    static QLineEdit* Field() { return qobject_cast<QLineEdit*>(ControlWidget(kRecipientField)); }
    static QAbstractItemView* Popup() { return CompletionPopup(kRecipientField); }
    static bool PopupShown() { return Popup() && Popup()->isVisible(); }

    // The names the popup offers, top to bottom.
    static QStringList Offered() {
        QStringList names;
        if (!PopupShown())
            return names;
        const QAbstractItemModel* model = Popup()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString());
        return names;
    }

    // A key as the keyboard delivers it: to the popup while one is open.
    static void Press(Qt::Key key, char c = 0) {
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget())
            target = target->focusWidget();
        if (!target)
            target = Field();
        if (c)
            QTest::keyClick(target, c);
        else
            QTest::keyClick(target, key);
    }

    void Type(const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                Press(Qt::Key_unknown, c.toLatin1());
            } else {
                QWidget* target = QApplication::activePopupWidget();
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target ? target : Field(), &press);
            }
            ASSERT_TRUE(Pump());
        }
    }
};

TEST(CompletionNicknames, TrimsAndDropsEmptyOverlongAndRepeatedNicknamesInFileOrder) {
    const Text longest(kLongestOfferedNickname, 'x');
    const std::vector<MailGroupEntry> entries = {
        {"anna", "", ""},
        {" Bert ", "", ""},
        {"", "", ""},
        {"   ", "", ""},
        {"anna", "x", ""},
        {"Bert", "", ""},
        {"ANNA", "", ""},
        {longest, "", ""},
        {longest + "y", "", ""},
        {" " + longest + " ", "", ""},
    };
    EXPECT_EQ(CompletionNicknames(entries), (std::vector<Text>{"anna", "Bert", "ANNA", longest}));
}

TEST_F(RecipientCompletionTest, OffersTheNicknamesThatBeginWithTheLastPieceWhateverTheirCase) {
    struct Case {
        const char* typed; // UTF-8
        QStringList offered;
    };
    const Case cases[] = {
        {"b", {"Bert", "bernd", "Berta"}},
        {"BER", {"Bert", "bernd", "Berta"}},
        {"bert", {"Bert", "Berta"}},
        {"anna;bo;BE", {"Bert", "bernd", "Berta"}},
        {"carl; be", {"Bert", "bernd", "Berta"}}, // blanks after ";" are not part of the name
        {"\xC3\xA4n", {"\xC3\x84nne"}},           // ä finds Änne
        {"ANNA", {"anna"}},                       // the repeat is offered once
        {"x", {}},
        {"anna;", {}}, // nothing typed of the next name yet
        {"be;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetText(kRecipientField, "");
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(Offered(), c.offered);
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

void PrintTo(const TakeCase& c, std::ostream* out) {
    *out << c.name;
}

class TakeTest : public RecipientCompletionTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeTest, ReplacesTheLastPieceWithTheNameAndPutsTheCaretAfterIt) {
    const TakeCase& c = GetParam();
    Type(c.typed);
    ASSERT_TRUE(PopupShown());
    for (int i = 0; i < std::abs(c.downs); ++i)
        Press(c.downs > 0 ? Qt::Key_Down : Qt::Key_Up);
    if (c.click) {
        QAbstractItemView* popup = Popup();
        const QRect row = popup->visualRect(popup->currentIndex());
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        Press(Qt::Key_Return);
    }
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetText(kRecipientField), c.expected);
    EXPECT_EQ(Field()->cursorPosition(), Field()->text().size());
    EXPECT_TRUE(Field()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Completion, TakeTest,
    ::testing::Values(TakeCase{"FirstByReturn", "be", 1, false, "Bert;"},
                      TakeCase{"PieceAfterSemicolon", "anna;be", 1, false, "anna;Bert;"},
                      TakeCase{"ThirdByReturn", "anna;bo;BE", 3, false, "anna;bo;Berta;"},
                      TakeCase{"UpFromTheBottom", "be", -1, false, "Berta;"},
                      TakeCase{"BlankAfterSemicolon", "anna; be", 2, false, "anna;bernd;"},
                      TakeCase{"SecondByClick", "anna;be", 2, true, "anna;bernd;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipientCompletionTest, EscapeClosesThePopupAndLeavesTheTextAsTyped) {
    Type("anna;be");
    ASSERT_TRUE(PopupShown());
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetText(kRecipientField), "anna;be");
    EXPECT_EQ(Field()->cursorPosition(), 7);
    // Typing on opens it again.
    Type("r");
    EXPECT_EQ(Offered(), (QStringList{"Bert", "bernd", "Berta"}));
}

TEST_F(RecipientCompletionTest, ReturnWithNothingChosenClosesThePopupOnly) {
    Type("be");
    ASSERT_TRUE(PopupShown());
    Press(Qt::Key_Return);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetText(kRecipientField), "be");

    // A name chosen before the next letter was typed is chosen no more.
    Type("r");
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Type("t");
    ASSERT_EQ(Offered(), (QStringList{"Bert", "Berta"}));
    Press(Qt::Key_Return);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetText(kRecipientField), "bert");
}

// The name taken reaches the main loop as an edit of the field and the
// Return that took it reaches nothing else: "Absenden" stays unpressed.
TEST_F(RecipientCompletionTest, TakingANameIsAnEditAndReturnDoesNothingElse) {
    test::TypeInto(kSubjectField, "Treffen");
    test::TypeInto(kMessageArea, "Heute");
    ASSERT_TRUE(Pump());
    SetFocus(kRecipientField);
    ASSERT_TRUE(Pump());
    test::MessageBoxWatcher boxes;
    const QSignalSpy returns(Field(), &QLineEdit::returnPressed);
    Type("anna;be");
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(returns.count(), 0); // the field never saw it
    const std::vector<Event> events = test::DrainEvents();
    bool changed = false;
    for (const Event& event : events) {
        EXPECT_NE(event.kind, EventKind::Command);
        if (event.kind == EventKind::Control) {
            EXPECT_EQ(event.number, kRecipientField);
            changed = changed || event.subtype == EventSubtype::Changed;
        }
        ASSERT_TRUE(HandleMainEvent(program, event));
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetText(kRecipientField), "anna;Bert;");
    EXPECT_TRUE(IsControlEnabled(kSendButton));
    EXPECT_TRUE(boxes.seen().empty());

    // The completion is one edit for the field's undo.
    QTest::keyClick(Field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GetText(kRecipientField), "anna;be");
}

TEST_F(RecipientCompletionTest, TabClosesThePopupAndMovesOnWithoutTakingAName) {
    Type("be");
    Press(Qt::Key_Down);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetText(kRecipientField), "be");
    EXPECT_TRUE(ControlWidget(kSubjectField)->hasFocus());
}

TEST_F(RecipientCompletionTest, TextTheProgramSetsOpensNoPopup) {
    SetText(kRecipientField, "be");
    InsertAtCaret(kRecipientField, "r");
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(PopupShown());
    Type("t");
    EXPECT_EQ(Offered(), (QStringList{"Bert", "Berta"}));
}

TEST_F(RecipientCompletionTest, OffersOnlyWithTheCaretAtTheEnd) {
    Type("anna;be");
    Press(Qt::Key_Escape);
    Field()->setCursorPosition(2);
    Type("n");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetText(kRecipientField), "annna;be");
}

TEST_F(RecipientCompletionTest, PopupHasAnAccessibleName) {
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->accessibleName(), QString::fromUtf8("Vorschläge für Empfänger"));
}

class ManyNamesTest : public RecipientCompletionTest {
  protected:
    void PrepareFolder() override {
        QByteArray bytes;
        for (int i = 1; i <= 15; ++i)
            bytes += QByteArray("name") + QByteArray::number(i) + "\r\n\r\n\r\n";
        WriteGroups(bytes);
    }
};

TEST_F(ManyNamesTest, ShowsAtMostTenNamesAtATime) {
    Type("NAME");
    ASSERT_EQ(Offered().size(), 15);
    QAbstractItemView* popup = Popup();
    int shown = 0;
    for (int row = 0; row < 15; ++row)
        if (popup->viewport()->rect().contains(popup->visualRect(popup->model()->index(row, 0))))
            ++shown;
    EXPECT_EQ(shown, 10);
    EXPECT_TRUE(popup->verticalScrollBar()->isVisible());
    // The last one can still be reached.
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetText(kRecipientField), "name15;");
}

// The nicknames are read at start-up and after the dialog's "OK.", not after
// "Abbruch" and not while typing.
TEST_F(RecipientCompletionTest, ReadsTheFileAgainOnlyAfterTheDialogSaved) {
    WriteGroups("zora\r\nLuchs\r\n\r\n");
    Type("zo");
    EXPECT_FALSE(PopupShown());
    Press(Qt::Key_Escape);
    SetText(kRecipientField, "");

    RunLater([] { test::ClickControl(kMailGroupCancelButton); });
    Command(kManageRecipientsCommand);
    ASSERT_FALSE(IsWindowOpen(kMailGroupDialog));
    FocusField();
    Type("zo");
    EXPECT_FALSE(PopupShown());
    SetText(kRecipientField, "");

    RunLater([] { test::ClickControl(kMailGroupOkButton); });
    Command(kManageRecipientsCommand);
    ASSERT_FALSE(IsWindowOpen(kMailGroupDialog));
    FocusField();
    Type("zo");
    EXPECT_EQ(Offered(), QStringList{"zora"});
    Type("b");
    EXPECT_FALSE(PopupShown());
}

} // namespace
} // namespace morvane
