// The dialog "Gesendete Nachrichten" over a log written in the test's folder:
// what it shows, its search, its size, and the choice it hands back.
#include "folder_test.h"
#include "layout_checks.h"
#include "mnemonics.h"

#include "dialogs/dialog_geometry.h"
#include "dialogs/sent_messages_dialog.h"
#include "dialogs/sent_record_texts.h"
#include "storage/sent_log.h"
#include "widgets/widget_text.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace morvane {
namespace {

using test::Click;
using test::Find;
using test::FindButton;
using test::MessageBoxWatcher;
using test::Unicode;
using O = RecipientOutcome;
using Kind = SentMessagesChoice::Kind;

// Oldest first, as the log holds them; the dialog shows them newest first.
const SentRecord kSends[] = {
    {1767225600,
     "Treffen am Freitag",
     "Hallo zusammen,\r\nbis Freitag!",
     "Chef",
     {{"anna", O::Delivered, ""}, {"bert", O::Refused, "Empf\xE4nger unbekannt"}, {"carl", O::NotSent, ""}}},
    {1767312000,
     "Angriff",
     "Alle auf \xC4gir!",
     "",
     {{"dora", O::Delivered, ""}, {"emil", O::Delivered, ""}}},
    {1767398400, "Rundbrief", "Kurz und knapp", "", {{"fritz", O::Unknown, ""}, {"anna", O::NotSent, ""}}},
};

// The dialog's controls, found as a user's tools find them.
struct Sent {
    // Looks the controls up once, by object name or by button text, so a renamed control or a
    // changed caption fails here rather than in the middle of a step.
    explicit Sent(QDialog* shown)
        : dialog(shown), search(Find<QLineEdit>(shown, "searchField")),
          messages(Find<QTreeView>(shown, "messageTable")),
          recipients(Find<QTreeView>(shown, "recipientTable")),
          text(Find<QPlainTextEdit>(shown, "messageText")), attempts(Find<QTreeView>(shown, "attemptTable")),
          rest(FindButton(shown, "Rest eintragen")), asNew(FindButton(shown, "Als neue Nachricht")),
          close(FindButton(shown, Unicode("Schließen"))) {}

    // These pointers are borrowed from the running dialog, so a step may use them but must not
    // keep them once the dialog has ended.
    QDialog* dialog;
    QLineEdit* search;
    QTreeView* messages;
    QTreeView* recipients;
    QPlainTextEdit* text;
    QTreeView* attempts;
    QAbstractButton* rest;
    QAbstractButton* asNew;
    QAbstractButton* close;
};

// Reads the display text from the model and not from the painted cell, so a column too narrow for
// its text still gives the whole text.
QString Cell(const QTreeView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

// A table without rows gives an empty list, which is what the search test compares with when
// nothing matches.
QStringList Column(const QTreeView* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << Cell(table, row, column);
    return cells;
}

QStringList Headers(const QTreeView* table) {
    QStringList titles;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        titles << table->model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// Each recipient with what became of it, "name - outcome".
QStringList RecipientRows(const QTreeView* table) {
    QStringList rows;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        rows << Cell(table, row, 0) + " - " + Cell(table, row, 1);
    return rows;
}

// Gives -1 when no row is selected, as after a search that finds nothing.
int SelectedRow(const QTreeView* table) {
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// visualRect gives viewport coordinates, so the click goes to the viewport and not to the tree
// view around it. A failed ASSERT returns from this helper alone; the calling step carries on.
void ClickRow(QTreeView* table, int row) {
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is not shown";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Finds the label through its buddy, the same link that makes the label's Alt letter move the
// focus. The '&' marking that letter is taken out before the comparison. A control that is no
// label's buddy gives an empty string, as expected of the message table.
QString LabelOf(const QDialog* dialog, const QWidget* control) {
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == control)
            return QString(label->text()).remove(QLatin1Char('&'));
    return {};
}

// Formatted in the time zone of the machine running the test, so the expected text follows it and
// no fixed hour may be written into a test.
QString LocalTime(std::int64_t sentAt) {
    return QDateTime::fromSecsSinceEpoch(sentAt).toString("dd.MM.yyyy HH:mm");
}

// Each test starts with the three sends of kSends in a log of its own and drives the dialog
// through Run.
class SentMessagesDialogTest : public test::FolderTest {
  protected:
    // The base class has to set up first, because the log is written into the folder it prepares.
    // A failed ASSERT in SetUp makes GoogleTest skip the test's body, so no test runs over half a
    // log.
    void SetUp() override {
        test::FolderTest::SetUp();
        for (const SentRecord& record : kSends)
            ASSERT_TRUE(AppendToSentLog(record).saved.ok);
    }

    // Runs the dialog; `step` gets it once it is shown and must end it.
    SentMessagesChoice Run(std::function<void(Sent&)> step, bool composeHasText = false) {
        // Without this flag a step that was never called would let the test pass with none of its
        // expectations checked.
        bool ran = false;
        // Registered before the dialog is run, since RunSentMessagesDialog does not return until
        // the dialog has ended and nothing after it could drive the controls.
        test::WhenShown<QDialog>([&](QDialog* shown) {
            Sent controls(shown);
            step(controls);
            ran = true;
        });
        // A step that forgets to end the dialog would otherwise block the test run; the guard
        // reports it with this text.
        test::HangGuard guard(20000, "the sent messages dialog did not end");
        SentMessagesChoice choice = RunSentMessagesDialog(nullptr, geometry_, composeHasText);
        EXPECT_TRUE(ran);
        return choice;
    }

    // Goes into RunSentMessagesDialog and comes back changed by it: the size test fills it before
    // Run and reads it afterwards. The other tests leave it empty, so their dialog opens at its
    // smallest size.
    QByteArray geometry_;
};

TEST_F(SentMessagesDialogTest, ShowsItsControlsAsDescribed) {
    const SentMessagesChoice choice = Run([](Sent& s) {
        EXPECT_EQ(s.dialog->windowTitle(), "Gesendete Nachrichten");
        EXPECT_EQ(Headers(s.messages), (QStringList{"Gesendet am", "Betreff", "Zugestellt"}));
        EXPECT_EQ(Headers(s.recipients), (QStringList{Unicode("Empfänger"), "Ergebnis"}));
        EXPECT_EQ(Headers(s.attempts), (QStringList{"Gesendet am", "Zugestellt"}));
        // The expected label is empty for the message table, which has no label of its own and is
        // told apart by its accessible name alone.
        const struct {
            QWidget* control;
            const char* accessibleName;
            const char* label;
        } named[] = {{s.search, "Suchen:", "Suchen:"},
                     {s.messages, "Gesendete Nachrichten", ""},
                     {s.recipients, "Empfänger", "Empfänger:"},
                     {s.text, "Nachricht:", "Nachricht:"},
                     {s.attempts, "Versuche", "Versuche:"}};
        for (const auto& n : named) {
            EXPECT_EQ(n.control->accessibleName(), Unicode(n.accessibleName));
            EXPECT_EQ(LabelOf(s.dialog, n.control), Unicode(n.label)) << n.accessibleName;
        }
        EXPECT_TRUE(s.text->isReadOnly());
        // The search has the focus from the start, so a user can type at once. The tab order below
        // is walked from there.
        EXPECT_EQ(s.dialog->focusWidget(), s.search);
        EXPECT_EQ(
            test::TabOrder(s.search),
            (std::vector<std::string>{"searchField", "messageTable", "recipientTable", "messageText",
                                      "restButton", "asNewMessageButton", "closeButton", "attemptTable"}));
        Click(s.close);
    });
    EXPECT_EQ(choice.kind, Kind::Nothing);
}

// Alt with each underlined letter, pressed in whatever has the focus, goes
// to its table or field (nothing typed into the search on the way), and
// Alt+L closes the dialog.
TEST_F(SentMessagesDialogTest, EveryControlHasItsOwnMnemonic) {
    const SentMessagesChoice choice = Run([](Sent& s) {
        // Alt shortcuts are matched against the active window, so the key presses below would do
        // nothing before the dialog has become active.
        s.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.dialog));
        EXPECT_EQ(test::MnemonicFaults(s.dialog), std::vector<std::string>{});
        // The search comes last on purpose: the focus ends there, where the Alt+X and Alt+L
        // presses that follow are sent.
        const std::pair<Qt::Key, QWidget*> keys[] = {
            {Qt::Key_E, s.recipients}, {Qt::Key_V, s.attempts}, {Qt::Key_N, s.text}, {Qt::Key_S, s.search}};
        for (const auto& [key, control] : keys) {
            // Sent to whichever control the previous key reached, so the tables and the text field
            // are also shown to let the next Alt key through.
            QTest::keyClick(s.dialog->focusWidget(), key, Qt::AltModifier);
            EXPECT_EQ(s.dialog->focusWidget(), control) << QKeySequence(key).toString().toStdString();
        }
        // Alt+X belongs to no control here. It must not leave an "x" in the search, which would
        // filter the messages.
        QTest::keyClick(s.search, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(s.search->text(), "");
        // The letters of these two buttons are only read, not pressed, because pressing either
        // would make a choice and end the dialog.
        EXPECT_EQ(test::MnemonicOf(s.rest->text()), QLatin1Char('r'));
        EXPECT_EQ(test::MnemonicOf(s.asNew->text()), QLatin1Char('a'));
        EXPECT_EQ(s.close->accessibleName(), Unicode("Schließen"));
        QTest::keyClick(s.search, Qt::Key_L, Qt::AltModifier);
        // The button may act a moment after the key, so this waits up to two seconds. If the
        // dialog is still open then, reject() ends it, so that Run returns with this failure and
        // not with the guard's.
        if (!QTest::qWaitFor([&s] { return !s.dialog->isVisible(); }, 2000)) {
            ADD_FAILURE() << "Alt+L did not close the dialog";
            s.dialog->reject();
        }
    });
    EXPECT_EQ(choice.kind, Kind::Nothing);
}

TEST_F(SentMessagesDialogTest, ListsTheMessagesNewestFirstWithTheSelectedOnesDetails) {
    Run([](Sent& s) {
        // The order of kSends turned round: its last record is row 0 and its first, "Treffen am
        // Freitag", is row 2. The other tests over the plain log rely on this when they click row
        // 2.
        EXPECT_EQ(Column(s.messages, 1), (QStringList{"Rundbrief", "Angriff", "Treffen am Freitag"}));
        EXPECT_EQ(Cell(s.messages, 2, 0), LocalTime(1767225600));
        // The count is delivered recipients out of all of them. "Angriff" reached both dora and
        // emil, while "Treffen am Freitag" reached anna but not bert, who was refused, or carl,
        // who got no request.
        EXPECT_EQ(Cell(s.messages, 1, 2), "2 von 2");
        EXPECT_EQ(Cell(s.messages, 2, 2), "1 von 3");
        // The newest is selected at first.
        EXPECT_EQ(SelectedRow(s.messages), 0);
        EXPECT_EQ(RecipientRows(s.recipients), (QStringList{"fritz - unbekannt", "anna - nicht gesendet"}));

        ClickRow(s.messages, 2);
        // A refusal carries the server's line after the outcome; the other outcomes stand alone.
        EXPECT_EQ(RecipientRows(s.recipients),
                  (QStringList{"anna - zugestellt", Unicode("bert - abgelehnt: Empfänger unbekannt"),
                               "carl - nicht gesendet"}));
        // The field shows the text with its signature, set off by a line of underscores. The log's
        // "\r\n" reads back as "\n", because toPlainText gives plain line feeds.
        const QString sent = "Hallo zusammen,\nbis Freitag!\n___________________________________\nChef";
        EXPECT_EQ(s.text->toPlainText(), sent);
        // A message sent once has a single attempt, with the same date and count as its row in the
        // message table.
        EXPECT_EQ(Column(s.attempts, 0), QStringList{LocalTime(1767225600)});
        EXPECT_EQ(Column(s.attempts, 1), QStringList{"1 von 3"});
        EXPECT_TRUE(s.rest->isEnabled());
        // Read only: typing changes nothing.
        test::TypeInto(s.text, "x");
        EXPECT_EQ(s.text->toPlainText(), sent);

        // Every recipient confirmed: there is no rest to enter.
        ClickRow(s.messages, 1);
        EXPECT_FALSE(s.rest->isEnabled());
        // A message that reached everyone can still serve as the start of a new one, so this
        // button does not depend on the outcomes.
        EXPECT_TRUE(s.asNew->isEnabled());
        // The keys move the selection, and the details follow.
        s.messages->setFocus();
        // Up from row 1 leads to row 0, so the details have to change back from "Angriff" to
        // "Rundbrief".
        QTest::keyClick(s.messages, Qt::Key_Up);
        EXPECT_EQ(SelectedRow(s.messages), 0);
        EXPECT_EQ(RecipientRows(s.recipients), (QStringList{"fritz - unbekannt", "anna - nicht gesendet"}));
        test::RequestClose(s.dialog);
    });
}

// The cases run one after another in the same dialog, so they also show that a search after one
// without matches finds its messages again. "anna" finds "Rundbrief" although she was not sent it:
// being named as a recipient is enough, whatever the outcome.
TEST_F(SentMessagesDialogTest, SearchKeepsTheMessagesWhoseSubjectTextOrRecipientHoldsIt) {
    const struct {
        const char* typed; // UTF-8
        QStringList shown;
    } cases[] = {
        {"freitag", {"Treffen am Freitag"}},                  // subject and text, any case
        {"ÄGIR", {"Angriff"}},                                // an umlaut of any case
        {"anna", {"Rundbrief", "Treffen am Freitag"}},        // a recipient
        {"chef", {}},                                         // not the signature
        {"☺", {}},                                            // a character no send can hold
        {"", {"Rundbrief", "Angriff", "Treffen am Freitag"}}, // everything again
    };
    Run([&cases](Sent& s) {
        for (const auto& c : cases) {
            // Drops the previous case's text. The last case types nothing, so clearing the field
            // alone has to bring back all three messages.
            s.search->clear();
            test::TypeInto(s.search, Unicode(c.typed));
            EXPECT_EQ(Column(s.messages, 1), c.shown) << c.typed;
            // The details follow: the first message shown, or none.
            EXPECT_EQ(SelectedRow(s.messages), c.shown.empty() ? -1 : 0) << c.typed;
            // Comparing two truth values checks both directions: the details must be empty when no
            // message is shown and filled when one is.
            EXPECT_EQ(s.recipients->model()->rowCount() == 0, c.shown.empty()) << c.typed;
            EXPECT_EQ(s.attempts->model()->rowCount() == 0, c.shown.empty()) << c.typed;
            EXPECT_EQ(s.text->toPlainText().isEmpty(), c.shown.empty()) << c.typed;
            EXPECT_EQ(s.asNew->isEnabled(), !c.shown.empty()) << c.typed;
        }
        Click(s.close);
    });
}

TEST_F(SentMessagesDialogTest, RestHandsBackTheRecipientsNotConfirmed) {
    // Row 2 is "Treffen am Freitag", where anna is confirmed and so left out of the rest. The
    // click on the button is also what ends the dialog.
    const SentMessagesChoice choice = Run([](Sent& s) {
        ClickRow(s.messages, 2);
        Click(s.rest);
    });
    EXPECT_EQ(choice.kind, Kind::EnterRest);
    // carl got no request and comes before bert, who was refused.
    EXPECT_EQ(choice.recipients, "carl;bert;");
    // Written whole by an earlier version, the send has no number that a
    // follow-up could name.
    EXPECT_EQ(choice.link, SentMessageLink{});
}

// A message that took two sends, with another message between them: one row,
// placed by its latest send, with what became of each recipient over both,
// the sends under "Versuche", and a rest of only those who still lack it.
TEST_F(SentMessagesDialogTest, AFollowUpJoinsItsMessage) {
    // This send alone has one delivered recipient out of four. Its times lie after those of
    // kSends, so the message comes above them in the table.
    const SentRecord first{1767484800,
                           "Kriegsrat",
                           "Heute Abend",
                           "",
                           {{"anna", O::Delivered, ""},
                            {"bert", O::Refused, "Nein"},
                            {"carl", O::NotSent, ""},
                            {"dora", O::NotSent, ""}}};
    const SentRecord between{1767488400, "Zwischendurch", "Kurz", "", {{"anna", O::Delivered, ""}}};
    // Started from "Rest eintragen", with a name added by hand.
    const SentRecord followUp{1767492000,
                              "Kriegsrat",
                              "Heute Abend",
                              "",
                              {{"carl", O::Delivered, ""},
                               {"dora", O::Refused, "Sperre"},
                               {"ida", O::Unknown, ""},
                               {"bert", O::NotSent, ""}}};
    // The first text is the send's own number, the second the number of the send it follows, empty
    // for a new message. The follow-up "7" names "5", and that link joins them although "6" lies
    // between.
    ASSERT_TRUE(AppendToSentLog(first, {"5", ""}).saved.ok);
    ASSERT_TRUE(AppendToSentLog(between, {"6", ""}).saved.ok);
    ASSERT_TRUE(AppendToSentLog(followUp, {"7", "5"}).saved.ok);
    const SentMessagesChoice choice = Run([&](Sent& s) {
        EXPECT_EQ(Column(s.messages, 1),
                  (QStringList{"Kriegsrat", "Zwischendurch", "Rundbrief", "Angriff", "Treffen am Freitag"}));
        EXPECT_EQ(Cell(s.messages, 0, 0), ToWidgetText(SentAtText(followUp.sentAt)));
        // Five different names over both sends: anna, bert, carl, dora and ida. Delivered are anna
        // by the first send and carl by the second, hence "2 von 5".
        EXPECT_EQ(Cell(s.messages, 0, 2), "2 von 5");
        // The names keep the order in which they first appear, with ida added at the end. A later
        // outcome replaces an earlier one, as for carl and dora, but a "not sent" does not: bert
        // stays refused with "Nein", though the follow-up lists him without a request.
        EXPECT_EQ(RecipientRows(s.recipients),
                  (QStringList{"anna - zugestellt", "bert - abgelehnt: Nein", "carl - zugestellt",
                               "dora - abgelehnt: Sperre", "ida - unbekannt"}));
        // The attempts run oldest first, the other way round from the message table.
        EXPECT_EQ(Column(s.attempts, 0), (QStringList{LocalTime(first.sentAt), LocalTime(followUp.sentAt)}));
        // Here each send is counted by itself: the first delivered to anna alone of its four
        // names, the follow-up to carl alone of its four.
        EXPECT_EQ(Column(s.attempts, 1), (QStringList{"1 von 4", "1 von 4"}));
        EXPECT_EQ(s.text->toPlainText(), "Heute Abend");
        // A name only the follow-up had finds the message.
        test::TypeInto(s.search, "ida");
        // The search looks through the recipients of both sends, since ida is missing from the
        // first.
        EXPECT_EQ(Column(s.messages, 1), QStringList{"Kriegsrat"});
        ClickRow(s.messages, 0);
        Click(s.rest);
    });
    EXPECT_EQ(choice.kind, Kind::EnterRest);
    // Not carl, whom the follow-up reached, nor ida, who may have it.
    EXPECT_EQ(choice.recipients, "bert;dora;");
    // The link names the first send's "5" and not the follow-up's "7", so a further send would
    // join the same message. Subject and text go with it.
    EXPECT_EQ(choice.link, (SentMessageLink{"5", "Kriegsrat", "Heute Abend"}));
}

// "Als neue Nachricht" asks before the main window's texts would be replaced.
struct AsNewCase {
    const char* name;
    // Handed on to the dialog, which asks its question only when this is true.
    bool composeHasText;
    const char* answer; // the question's button; empty when none is expected
    bool taken;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// its raw bytes.
void PrintTo(const AsNewCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds a parameter to the fixture, so that each case gets a fresh log and can use Run.
class AsNewMessageTest : public SentMessagesDialogTest, public ::testing::WithParamInterface<AsNewCase> {};

TEST_P(AsNewMessageTest, HandsBackSubjectAndTextWithoutTheSignature) {
    const AsNewCase& c = GetParam();
    // Has to exist before the dialog runs, because the question comes up inside the click on "Als
    // neue Nachricht" and blocks it until it is answered.
    MessageBoxWatcher boxes(QString::fromLatin1(c.answer));
    const SentMessagesChoice choice = Run(
        [&c](Sent& s) {
            // This is the message with a signature and a line break, so the result can show that
            // the one is dropped and the other kept.
            ClickRow(s.messages, 2);
            Click(s.asNew);
            // Kept: the dialog stays open for another choice.
            EXPECT_EQ(s.dialog->isVisible(), !c.taken);
            // After "Abbrechen" the dialog is still open, and the step has to end it itself or Run
            // would not return.
            if (s.dialog->isVisible())
                Click(s.close);
        },
        c.composeHasText);
    // *c.answer is the first character, which is zero for an empty text, so this expects a box
    // only where an answer is given. It is an ASSERT because the lines below read the first box
    // and must not do so when there is none.
    ASSERT_EQ(boxes.seen().size(), *c.answer ? 1u : 0u);
    if (*c.answer) {
        EXPECT_EQ(boxes.seen()[0].title, "Als neue Nachricht");
        EXPECT_EQ(boxes.seen()[0].text,
                  "Betreff und Nachricht im Hauptfenster werden durch die gesendete Nachricht ersetzt.");
        EXPECT_EQ(boxes.seen()[0].buttons, (QStringList{"Ersetzen", "Abbrechen"}));
    }
    EXPECT_EQ(choice.kind, c.taken ? Kind::AsNewMessage : Kind::Nothing);
    EXPECT_EQ(choice.subject, c.taken ? "Treffen am Freitag" : "");
    // The text comes back as the log holds it, with "\r\n", unlike the "\n" that the text field
    // shows.
    EXPECT_EQ(choice.message, c.taken ? "Hallo zusammen,\r\nbis Freitag!" : "");
    EXPECT_EQ(choice.recipients, "");
}

// The last argument turns the case's name into the end of the test's name. GoogleTest needs these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Compose, AsNewMessageTest,
                         ::testing::Values(AsNewCase{"EmptyWithoutAsking", false, "", true},
                                           AsNewCase{"FilledReplace", true, "Ersetzen", true},
                                           AsNewCase{"FilledKeep", true, "Abbrechen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// LeaveName uses these values as indexes, so a new way to leave needs its name at the same place
// there.
enum class Leave { CloseButton, Escape, EscapeInTable, CloseBox };

class LeaveSentMessagesTest : public SentMessagesDialogTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveSentMessagesTest, ChoosesNothing) {
    const Leave leave = GetParam();
    const SentMessagesChoice choice = Run([leave](Sent& s) {
        // Selects a message with recipients still open, so that the empty result below shows that
        // leaving drops the selection instead of handing it back.
        ClickRow(s.messages, 2);
        switch (leave) {
        case Leave::CloseButton:
            Click(s.close);
            break;
        case Leave::Escape:
            QTest::keyClick(s.search, Qt::Key_Escape);
            break;
        case Leave::EscapeInTable:
            // The table has the key first here, so it must pass Escape on to the dialog instead of
            // keeping it.
            QTest::keyClick(s.messages, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            test::RequestClose(s.dialog);
            break;
        }
        // Each way has to close the dialog at once, within the call that triggers it.
        EXPECT_FALSE(s.dialog->isVisible());
    });
    EXPECT_EQ(choice.kind, Kind::Nothing);
    EXPECT_EQ(choice.recipients, "");
    EXPECT_EQ(choice.link, SentMessageLink{});
}

std::string LeaveName(const ::testing::TestParamInfo<Leave>& info) {
    // In the order of Leave, whose values count from 0.
    const char* names[] = {"CloseButton", "Escape", "EscapeInTable", "CloseBox"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveSentMessagesTest,
                         ::testing::Values(Leave::CloseButton, Leave::Escape, Leave::EscapeInTable,
                                           Leave::CloseBox),
                         LeaveName);

// Return chooses nothing on its own: it would take a message unasked.
TEST_F(SentMessagesDialogTest, ReturnInTheSearchOrTheTableChoosesNothing) {
    const SentMessagesChoice choice = Run([](Sent& s) {
        // In a Qt dialog Return can press a default button from another control, so it is tried
        // both in the search and in the table. The first message is selected all the while and
        // could have been taken.
        QTest::keyClick(s.search, Qt::Key_Return);
        QTest::keyClick(s.messages, Qt::Key_Return);
        EXPECT_TRUE(s.dialog->isVisible());
        Click(s.close);
    });
    EXPECT_EQ(choice.kind, Kind::Nothing);
}

// --- Size ----------------------------------------------------------------------

struct SizeCase {
    // A size left as {} is QSize's default of -1 by -1, which isValid() rejects; this is how a
    // case says "none". givenBack is the size expected at the end of the step and in the geometry
    // handed back.
    const char* name;
    QSize given;     // the size of the geometry the caller kept; empty: none
    QSize opensAt;   // the dialog's size once shown
    QSize resizedTo; // by the user; empty: left as it opened
    QSize givenBack;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class SentMessagesSizeTest : public SentMessagesDialogTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SentMessagesSizeTest, OpensWithTheSizeGivenAndGivesBackItsOwn) {
    const SizeCase& c = GetParam();
    // Set before Run, which passes it to the dialog by way of the fixture.
    geometry_ = DialogGeometryOfSize(c.given);
    Run([&c](Sent& s) {
        // Width and height are raised to the smallest size separately: a kept 300 by 700 opens at
        // 600 by 700, losing nothing of its height.
        EXPECT_EQ(s.dialog->size(), c.opensAt);
        EXPECT_EQ(s.dialog->minimumSize(), QSize(600, 560));
        EXPECT_TRUE(s.dialog->isSizeGripEnabled());
        if (c.resizedTo.isValid())
            s.dialog->resize(c.resizedTo);
        // Qt holds a resize to the minimum size, so 400 by 300 ends as 600 by 560, and that is
        // also what the caller gets back.
        EXPECT_EQ(s.dialog->size(), c.givenBack);
        Click(s.close);
    });
    EXPECT_EQ(test::SizeIn(geometry_), c.givenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SentMessagesSizeTest,
    ::testing::Values(SizeCase{"NoneYetOpensAtTheSmallest", {}, {600, 560}, {}, {600, 560}},
                      SizeCase{"SmallerOpensAtTheSmallest", {300, 700}, {600, 700}, {}, {600, 700}},
                      SizeCase{"LargerIsKept", {750, 650}, {750, 650}, {}, {750, 650}},
                      SizeCase{"ResizedIsGivenBack", {}, {600, 560}, {780, 700}, {780, 700}},
                      SizeCase{"NeverBelowTheSmallest", {750, 650}, {750, 650}, {400, 300}, {600, 560}}),
    [](const auto& info) { return std::string(info.param.name); });

class SentMessagesFontTest : public SentMessagesDialogTest, public ::testing::WithParamInterface<double> {};

// At its smallest size every label, button and column title shows in full,
// also with a larger font.
TEST_P(SentMessagesFontTest, CutsOffNoTextAtItsSmallestSize) {
    // Made before the dialog, so that the dialog is built and laid out with the scaled font, and
    // kept until Run has returned.
    test::ScaledApplicationFont font(GetParam());
    Run([](Sent& s) {
        // geometry_ is empty here, so the dialog opens at its smallest size, where the texts have
        // the least room. Opened any larger, the checks below would prove less.
        EXPECT_EQ(s.dialog->size(), s.dialog->minimumSize());
        EXPECT_EQ(test::ClippedTexts(s.dialog), std::vector<std::string>());
        // The dates of the sends and the counts show in full too.
        for (QTreeView* table : {s.messages, s.attempts}) {
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                const QString shown = Cell(table, 0, column);
                // The first row stands for the others, whose dates have the same form. The
                // attempts have such a row because the newest message is selected from the start.
                // The text must be strictly narrower than its column, so one that just fits
                // already fails.
                EXPECT_LT(table->fontMetrics().horizontalAdvance(shown), table->columnWidth(column))
                    << shown.toStdString();
            }
        }
        Click(s.close);
    });
}

// Comparing the doubles with == is sound here, as the value reaches the lambda unchanged from the
// list above.
INSTANTIATE_TEST_SUITE_P(Fonts, SentMessagesFontTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Normal" : "Larger"; });

// --- A log that cannot be shown ------------------------------------------------

// Reported, left as it is, and no dialog opens.
TEST_F(SentMessagesDialogTest, AnUnusableLogIsReportedAndLeftAsItIs) {
    const std::string file(kSentLogFileName);
    // Two unusable logs: first a file one byte over the limit, then a folder in the place of the
    // file.
    for (const bool folder : {false, true}) {
        // Removes the log that SetUp wrote and, in the second round, the large file of the first.
        std::filesystem::remove_all(file);
        if (folder) {
            std::filesystem::create_directory(file);
        } else {
            test::WriteFileBytes(file, "");
            // Lengthens the empty file to its size without the test having to build that many
            // bytes in memory.
            std::filesystem::resize_file(file, kMaxSentLogBytes + 1);
        }
        MessageBoxWatcher boxes;
        const QByteArray kept = DialogGeometryOfSize({700, 600});
        // A copy to compare with afterwards: when no dialog opens, the caller's kept size must
        // come back byte for byte.
        QByteArray geometry = kept;
        test::HangGuard guard(20000, "the sent messages dialog opened over an unusable log");
        // Called directly and not through Run, which would fail because its step is never reached.
        // The watcher above has to be in place by now to deal with the error box.
        const SentMessagesChoice choice = RunSentMessagesDialog(nullptr, geometry, true);
        EXPECT_EQ(choice.kind, Kind::Nothing);
        EXPECT_EQ(geometry, kept);
        // Exactly one report, and an ASSERT because the lines below read it.
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.contains("sent_messages.log")) << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.contains(Unicode("unverändert")));
        // The log must be neither removed nor replaced by a new one: a folder stays a folder, and
        // a file keeps its length.
        EXPECT_EQ(std::filesystem::is_directory(file), folder);
        if (!folder) {
            EXPECT_EQ(std::filesystem::file_size(file), kMaxSentLogBytes + 1);
        }
    }
}

} // namespace
} // namespace morvane
