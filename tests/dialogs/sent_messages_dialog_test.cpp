// The dialog "Gesendete Nachrichten" over a log written in the test's folder:
// what it shows, its search, and how a send comes back into the main window.
#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/sent_messages_dialog.h"
#include "dialogs/sent_record_texts.h"
#include "storage/sent_log.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <optional>

namespace morvane {
namespace {

using test::ClickControl;
using test::MessageBoxWatcher;
using test::Script;
using O = RecipientOutcome;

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

// The stand-in main window with the subject and message the dialog fills.
class SentMessagesDialogTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        ASSERT_TRUE(CreateTextField(kMainWindow, kSubjectField, {100, 20, 460, 20}, ""));
        ASSERT_TRUE(CreateTextArea(kMainWindow, kMessageArea, {0, 60, 500, 300}, ""));
        for (const SentRecord& record : kSends)
            ASSERT_TRUE(AppendToSentLog(record).saved.ok);
        test::DrainEvents();
    }
};

// The sends' subjects as the table shows them, top to bottom.
std::vector<std::string> ShownSubjects() {
    std::vector<std::string> subjects;
    for (int row = 0; row < TableRowCount(kSentTable); ++row)
        subjects.push_back(TableCell(kSentTable, row, kSentSubjectColumn));
    return subjects;
}

std::vector<std::string> ShownRecipients() {
    std::vector<std::string> rows;
    for (int row = 0; row < TableRowCount(kSentRecipientTable); ++row)
        rows.push_back(TableCell(kSentRecipientTable, row, kSentRecipientColumn) + " - " +
                       TableCell(kSentRecipientTable, row, kSentOutcomeColumn));
    return rows;
}

TEST_F(SentMessagesDialogTest, ShowsItsControlsAsDescribed) {
    Script script({
        [] {
            test::ExpectDialogLayout(
                kSentMessagesDialog, "Gesendete Nachrichten", {600, 560},
                {
                    {kSentSearchLabel, {10, 8, 60, 15}, "Suchen:", false},
                    {kSentSearchField, {70, 5, 520, 20}, "Suchen:", true},
                    {kSentTable, {0, 30, 600, 170}, "Gesendete Nachrichten", true},
                    {kSentRecipientsLabel, {10, 207, 280, 15}, "Empfänger:", false},
                    {kSentRecipientTable, {0, 225, 290, 195}, "Empfänger", true},
                    {kSentMessageLabel, {300, 207, 290, 15}, "Nachricht:", false},
                    {kSentMessageArea, {295, 225, 305, 195}, "Nachricht:", true},
                    {kSentRestButton, {10, 530, 120, 20}, "Rest eintragen", true},
                    {kAsNewMessageButton, {140, 530, 140, 20}, "Als neue Nachricht", true},
                    {kSentCloseButton, {510, 530, 80, 20}, "Schließen", true},
                    {kSentAttemptsLabel, {10, 427, 280, 15}, "Versuche:", false},
                    {kSentAttemptTable, {0, 445, 290, 75}, "Versuche", true},
                },
                /*closeBox=*/true);
            QTreeView* table = test::TableWidget(kSentTable);
            ASSERT_NE(table, nullptr);
            const char* titles[] = {"Gesendet am", "Betreff", "Zugestellt"};
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
            QTreeView* attempts = test::TableWidget(kSentAttemptTable);
            ASSERT_NE(attempts, nullptr);
            EXPECT_EQ(attempts->model()->headerData(kAttemptAtColumn, Qt::Horizontal).toString(),
                      "Gesendet am");
            EXPECT_EQ(attempts->model()->headerData(kAttemptDeliveredColumn, Qt::Horizontal).toString(),
                      "Zugestellt");
            EXPECT_TRUE(ControlWidget(kSentSearchField)->hasFocus());
        },
        [] { ClickControl(kSentCloseButton); },
    });
    RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
}

TEST_F(SentMessagesDialogTest, ListsTheSendsNewestFirstWithTheSelectedOnesDetails) {
    Script script({
        [] {
            EXPECT_EQ(ShownSubjects(),
                      (std::vector<std::string>{"Rundbrief", "Angriff", "Treffen am Freitag"}));
            EXPECT_EQ(TableCell(kSentTable, 2, kSentAtColumn),
                      QDateTime::fromSecsSinceEpoch(1767225600).toString("dd.MM.yyyy HH:mm").toStdString());
            EXPECT_EQ(TableCell(kSentTable, 1, kSentDeliveredColumn), "2 von 2");
            EXPECT_EQ(TableCell(kSentTable, 2, kSentDeliveredColumn), "1 von 3");
            // The newest is selected at first.
            EXPECT_EQ(SelectedTableRow(kSentTable), 0);
            EXPECT_EQ(ShownRecipients(),
                      (std::vector<std::string>{"fritz - unbekannt", "anna - nicht gesendet"}));
            test::ClickRow(kSentTable, 2);
        },
        [] {
            EXPECT_EQ(ShownRecipients(), (std::vector<std::string>{"anna - zugestellt",
                                                                   "bert - abgelehnt: Empf\xE4nger unbekannt",
                                                                   "carl - nicht gesendet"}));
            EXPECT_EQ(GetText(kSentMessageArea),
                      "Hallo zusammen,\r\nbis Freitag!\r\n___________________________________\r\nChef");
            // Read only: typing changes nothing.
            test::TypeInto(kSentMessageArea, "x");
            EXPECT_EQ(GetText(kSentMessageArea),
                      "Hallo zusammen,\r\nbis Freitag!\r\n___________________________________\r\nChef");
            // Every recipient confirmed: there is no rest to enter.
            test::ClickRow(kSentTable, 1);
        },
        [] {
            EXPECT_FALSE(IsControlEnabled(kSentRestButton));
            EXPECT_TRUE(IsControlEnabled(kAsNewMessageButton));
            test::RequestClose(kSentMessagesDialog);
        },
    });
    RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
}

TEST_F(SentMessagesDialogTest, SearchKeepsTheSendsWhoseSubjectTextOrRecipientHoldsIt) {
    const struct {
        const char* typed;
        std::vector<std::string> shown;
    } cases[] = {
        {"freitag", {"Treffen am Freitag"}},                  // subject and text, any case
        {"\xE4gir", {"Angriff"}},                             // an umlaut of any case
        {"anna", {"Rundbrief", "Treffen am Freitag"}},        // a recipient
        {"chef", {}},                                         // not the signature
        {"", {"Rundbrief", "Angriff", "Treffen am Freitag"}}, // everything again
    };
    std::vector<std::function<void()>> steps;
    for (const auto& c : cases) {
        steps.push_back([&c] {
            test::LineEdit(kSentSearchField)->clear();
            test::TypeInto(kSentSearchField, QString::fromLatin1(c.typed));
        });
        steps.push_back([&c] {
            EXPECT_EQ(ShownSubjects(), c.shown) << c.typed;
            // The details follow: the first send shown, or none.
            EXPECT_EQ(SelectedTableRow(kSentTable), c.shown.empty() ? -1 : 0);
            EXPECT_EQ(TableRowCount(kSentRecipientTable) == 0, c.shown.empty()) << c.typed;
            EXPECT_EQ(IsControlEnabled(kAsNewMessageButton), !c.shown.empty()) << c.typed;
        });
    }
    steps.push_back([] { ClickControl(kSentCloseButton); });
    Script script(std::move(steps));
    RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(SentMessagesDialogTest, RestEntersTheRecipientsNotConfirmedInPlaceOfTheField) {
    SetText(kRecipientField, "zoe;");
    SetText(kSubjectField, "anderes");
    Script script({
        [] {
            test::ClickRow(kSentTable, 2);
            ClickControl(kSentRestButton);
        },
    });
    const std::optional<SentMessageLink> continued = RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
    // carl got no request and comes before bert, who was refused.
    EXPECT_EQ(GetText(kRecipientField), "carl;bert;");
    EXPECT_EQ(GetText(kSubjectField), "anderes");
    // Written whole by an earlier version, the send has no number that a
    // follow-up could name.
    EXPECT_FALSE(continued);
}

// A message that took two sends, with another message between them: one row,
// placed by its latest send, with what became of each recipient over both,
// the sends under "Versuche", and a rest of only those who still lack it.
TEST_F(SentMessagesDialogTest, AFollowUpJoinsItsMessage) {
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
    ASSERT_TRUE(AppendToSentLog(first, {"5", ""}).saved.ok);
    ASSERT_TRUE(AppendToSentLog(between, {"6", ""}).saved.ok);
    ASSERT_TRUE(AppendToSentLog(followUp, {"7", "5"}).saved.ok);
    SetText(kRecipientField, "zoe;");
    Script script({
        [&] {
            EXPECT_EQ(ShownSubjects(), (std::vector<std::string>{"Kriegsrat", "Zwischendurch", "Rundbrief",
                                                                 "Angriff", "Treffen am Freitag"}));
            EXPECT_EQ(TableCell(kSentTable, 0, kSentAtColumn), SentAtText(followUp.sentAt));
            EXPECT_EQ(TableCell(kSentTable, 0, kSentDeliveredColumn), "2 von 5");
            EXPECT_EQ(
                ShownRecipients(),
                (std::vector<std::string>{"anna - zugestellt", "bert - abgelehnt: Nein", "carl - zugestellt",
                                          "dora - abgelehnt: Sperre", "ida - unbekannt"}));
            ASSERT_EQ(TableRowCount(kSentAttemptTable), 2);
            EXPECT_EQ(TableCell(kSentAttemptTable, 0, kAttemptAtColumn), SentAtText(first.sentAt));
            EXPECT_EQ(TableCell(kSentAttemptTable, 0, kAttemptDeliveredColumn), "1 von 4");
            EXPECT_EQ(TableCell(kSentAttemptTable, 1, kAttemptAtColumn), SentAtText(followUp.sentAt));
            EXPECT_EQ(TableCell(kSentAttemptTable, 1, kAttemptDeliveredColumn), "1 von 4");
            EXPECT_EQ(GetText(kSentMessageArea), "Heute Abend");
            // A name only the follow-up had finds the message.
            test::TypeInto(kSentSearchField, "ida");
        },
        [] {
            EXPECT_EQ(ShownSubjects(), std::vector<std::string>{"Kriegsrat"});
            test::ClickRow(kSentTable, 0);
            ClickControl(kSentRestButton);
        },
    });
    const std::optional<SentMessageLink> continued = RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
    // Not carl, whom the follow-up reached, nor ida, who may have it.
    EXPECT_EQ(GetText(kRecipientField), "bert;dora;");
    EXPECT_EQ(continued, (SentMessageLink{"5", "Kriegsrat", "Heute Abend"}));
}

// "Als neue Nachricht" asks before it replaces what the main window holds.
struct AsNewCase {
    const char* name;
    const char* subject; // in the main window before
    const char* message;
    const char* answer; // the question's button, or none when no question is expected
    bool replaced;
};

void PrintTo(const AsNewCase& c, std::ostream* out) {
    *out << c.name;
}

class AsNewMessageTest : public SentMessagesDialogTest, public ::testing::WithParamInterface<AsNewCase> {};

TEST_P(AsNewMessageTest, PutsSubjectAndTextIntoTheMainWindow) {
    const AsNewCase& c = GetParam();
    SetText(kRecipientField, "zoe;");
    SetText(kSubjectField, c.subject);
    SetText(kMessageArea, c.message);
    MessageBoxWatcher boxes(QString::fromLatin1(c.answer));
    std::vector<std::function<void()>> steps = {[] {
        test::ClickRow(kSentTable, 2);
        ClickControl(kAsNewMessageButton);
    }};
    // Kept: the dialog stays open for another choice.
    if (!c.replaced)
        steps.push_back([] { ClickControl(kSentCloseButton); });
    Script script(std::move(steps));
    RunSentMessagesDialog();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(boxes.seen().size(), *c.answer ? 1u : 0u);
    if (*c.answer) {
        EXPECT_EQ(boxes.seen()[0].title, "Als neue Nachricht");
        EXPECT_EQ(boxes.seen()[0].buttons, (QStringList{"Ersetzen", "Abbrechen"}));
    }
    EXPECT_EQ(GetText(kSubjectField), c.replaced ? "Treffen am Freitag" : c.subject);
    // Without the signature block: the next send adds it again.
    EXPECT_EQ(GetText(kMessageArea), c.replaced ? "Hallo zusammen,\r\nbis Freitag!" : c.message);
    EXPECT_EQ(GetText(kRecipientField), "zoe;");
}

INSTANTIATE_TEST_SUITE_P(Fields, AsNewMessageTest,
                         ::testing::Values(AsNewCase{"EmptyFieldsWithoutAsking", "", "", "", true},
                                           AsNewCase{"SubjectFilledReplace", "alt", "", "Ersetzen", true},
                                           AsNewCase{"MessageFilledKeep", "", "alter Text", "Abbrechen",
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A log the dialog cannot read is reported, left as it is, and shows no dialog.
TEST_F(SentMessagesDialogTest, AnUnusableLogIsReportedAndLeftAsItIs) {
    const std::string file(kSentLogFileName);
    for (const bool folder : {false, true}) {
        std::filesystem::remove_all(file);
        if (folder) {
            std::filesystem::create_directory(file);
        } else {
            test::WriteBytes(file, "");
            std::filesystem::resize_file(file, kMaxSentLogBytes + 1);
        }
        MessageBoxWatcher boxes;
        RunSentMessagesDialog();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_TRUE(boxes.seen()[0].text.contains("sent_messages.log")) << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8("unverändert")));
        EXPECT_FALSE(IsWindowOpen(kSentMessagesDialog));
        EXPECT_EQ(std::filesystem::is_directory(file), folder);
        if (!folder) {
            EXPECT_EQ(std::filesystem::file_size(file), kMaxSentLogBytes + 1);
        }
    }
}

} // namespace
} // namespace morvane
