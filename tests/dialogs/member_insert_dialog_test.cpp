// "Mitglieder einfügen", opened from the mail group dialog: a pasted member
// list read as it is typed, the new rows it adds, and lists no window must
// choke on.
#include "layout_checks.h"
#include "mail_group_test_support.h"

#include "dialogs/member_insert_dialog.h"
#include "dialogs/tribe_choice.h"
#include "storage/mail_group_file.h"
#include "widgets/line_field.h"
#include "widgets/widget_text.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <random>

namespace morvane {
namespace {

using namespace test;

// Three rows of three lines each, a nickname, a tribe and a note, where an empty note still takes
// its line. The bytes are cp1252: \xF6 is ö and \xE4 is ä. The tests count on two rows of "Wölfe",
// one of "Bären", and new rows starting at index 3.
constexpr char kBook[] = "Falke\r\nW\xF6lfe\r\nchef\r\n"
                         "Aquila\r\nW\xF6lfe\r\n\r\n"
                         "bo\r\nB\xE4ren\r\n\r\n";
// As a browser copies the game's tribe page.
const QString kTribePage = Unicode("Rang\tName\tPunkte\n"
                                   "1\tFalke\t48.211\n"
                                   "2\tHorst Sturmschwinge\t41.907\n"
                                   "3\tBjörn Eisenfaust\t38.455\n"
                                   "4\tLuna ☾\t21.004\n"
                                   "5\tHorst Sturmschwinge\t9.870\n");

using MemberInsertTest = MailGroupTestWith<kBook>;

// Looked up anew at each call, so the steps of a script need no captures and keep no pointer to a
// dialog that has closed since.
QPlainTextEdit* List() {
    return Find<QPlainTextEdit>(OpenMembers(), QStringLiteral("memberList"));
}

// Null when the box is missing or when its line edit is not a LineField.
LineField* TribeLine() {
    auto* tribes = Find<QComboBox>(OpenMembers(), QStringLiteral("tribeField"));
    return tribes ? qobject_cast<LineField*>(tribes->lineEdit()) : nullptr;
}

QString Summary() {
    return Find<QLabel>(OpenMembers(), QStringLiteral("memberSummary"))->text();
}

// A hidden label counts as no notice, whatever text it still holds.
QString Notice() {
    auto* notice = Find<QLabel>(OpenMembers(), QStringLiteral("cutNotice"));
    return notice->isVisible() ? notice->text() : QString();
}

// The rows as the user reads them, with the remark behind a name: "Falke – schon im Adressbuch",
// not just "Falke".
std::vector<QString> Names() {
    std::vector<QString> names;
    QAbstractItemModel* model = Find<QListView>(OpenMembers(), QStringLiteral("memberNames"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.push_back(model->index(row, 0).data().toString());
    return names;
}

QAbstractButton* InsertButton() {
    return Find<QAbstractButton>(OpenMembers(), QStringLiteral("insertButton"));
}

// The steps are handed over before RunDialog(), since the dialog is worked and closed from within
// them.
TEST_F(MemberInsertTest, OpensWithItsControlsTheBooksTribesAndTheTribeShown) {
    Script script({
        [] { ChooseTribe(Unicode("Wölfe (2)")); },
        [] { Press("insertMembersButton"); },
        [] {
            MemberInsertDialog* members = OpenMembers();
            // A failed ASSERT leaves only this step's lambda, not the test, but it does keep the
            // lines below from using a null dialog.
            ASSERT_NE(members, nullptr);
            EXPECT_EQ(members->windowTitle(), Unicode("Mitglieder einfügen"));
            EXPECT_EQ(MnemonicFaults(members), std::vector<std::string>());
            // The ampersand marks the letter of the Alt shortcut, here L, N and S.
            const std::pair<const char*, const char*> labels[] = {
                {"memberListLabel", "&Liste:"}, {"memberNamesLabel", "&Namen:"}, {"tribeLabel", "&Stamm:"}};
            for (const auto& [name, text] : labels)
                EXPECT_EQ(Find<QLabel>(members, QString::fromLatin1(name))->text(), Unicode(text));
            EXPECT_EQ(InsertButton()->accessibleName(), Unicode("Einfügen"));
            // isDefault() belongs to QPushButton, hence the cast. Return in a line edit of a
            // QDialog presses the default button, which another test uses to insert from the tribe
            // field.
            EXPECT_TRUE(qobject_cast<QPushButton*>(InsertButton())->isDefault());
            EXPECT_EQ(Find<QAbstractButton>(members, QStringLiteral("cancelButton"))->accessibleName(),
                      "Abbrechen");
            // Nothing to add yet.
            EXPECT_FALSE(InsertButton()->isEnabled());
            EXPECT_EQ(Summary(), Unicode("Die Liste enthält keine Namen."));
            // The tribe shown in the table is the new rows' tribe; the
            // book's tribes are offered.
            EXPECT_EQ(TribeLine()->text(), Unicode("Wölfe"));
            auto* tribes = Find<QComboBox>(members, QStringLiteral("tribeField"));
            // Two tribes for three rows: "Wölfe" is offered once. "Bären" comes first although its
            // row is the last of the book, so the order is not that of the file.
            EXPECT_EQ(tribes->count(), 2);
            EXPECT_EQ(tribes->itemText(0), Unicode("Bären"));
            EXPECT_EQ(QApplication::focusWidget(), List());
            // Tab leaves the list (its own tabs come with a paste) and goes
            // round the controls.
            TypeInto(List(), "Ida");
            // The name typed above is needed for this round: it enables the insert button, and Tab
            // passes over disabled widgets. Each name is noted before its Tab, so the first entry
            // is the list itself and the goal of the fifth Tab is not checked.
            std::vector<QString> visited;
            for (int step = 0; step < 5; ++step) {
                visited.push_back(QApplication::focusWidget()->objectName());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(visited, (std::vector<QString>{"memberList", "tribeField", "memberNames",
                                                     "insertButton", "cancelButton"}));
            // No tab character has got into the text.
            EXPECT_EQ(List()->toPlainText(), "Ida");
            // Left with a name in the list, so the next step can check that Escape drops it
            // without marking the book as changed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
        [] {
            EXPECT_FALSE(IsMembersOpen());
            EXPECT_FALSE(OpenDialog()->hasUnsavedChanges());
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MemberInsertTest, APastedTribePageBecomesNewRowsOfTheTribeThatOkSaves) {
    MessageBoxWatcher boxes;
    Script script({
        [] { Press("insertMembersButton"); },
        [] {
            PasteInto(List(), kTribePage);
            // Selected first, so that typing replaces whatever the field was filled with at
            // opening instead of adding to it.
            TribeLine()->selectAll();
            TypeInto(TribeLine(), Unicode("Wölfe"));
            // The counts add up to the page's five players: 2 new, 1 in the book, 1 repeated, 1
            // refused. The heading line "Rang, Name, Punkte" is in none of them.
            EXPECT_EQ(Summary(), Unicode("2 neue Namen, 1 schon im Adressbuch, 1 doppelt in der Liste, "
                                         "1 nicht aufgenommen"));
            // Names stay in the order of the page and are not grouped by what becomes of them. The
            // second "Horst Sturmschwinge" is the repeated one; the first is the one added.
            EXPECT_EQ(Names(), (std::vector<QString>{Unicode("Falke – schon im Adressbuch"),
                                                     "Horst Sturmschwinge", Unicode("Björn Eisenfaust"),
                                                     Unicode("Luna ☾ – nicht aufgenommen: „☾“ kann nicht "
                                                             "gespeichert werden"),
                                                     Unicode("Horst Sturmschwinge – doppelt in der Liste")}));
            EXPECT_TRUE(InsertButton()->isEnabled());
            Click(InsertButton());
        },
        [] {
            EXPECT_FALSE(IsMembersOpen());
            // New rows go behind the old ones in list order, with an empty note. Falke was on the
            // page too, yet its row keeps its note.
            EXPECT_EQ(ShownRows(), (Rows{"Falke|W\xF6lfe|chef", "Aquila|W\xF6lfe|", "bo|B\xE4ren|",
                                         "Horst Sturmschwinge|W\xF6lfe|", "Bj\xF6rn Eisenfaust|W\xF6lfe|"}));
            EXPECT_TRUE(OpenDialog()->hasUnsavedChanges());
            // Two rows before, two added: the count beside the tribe follows the insert at once,
            // before anything is saved.
            EXPECT_EQ(ChoiceItems()[2], Unicode("Wölfe (4)"));
            // The first new row is the current one.
            EXPECT_EQ(Table()->currentIndex().row(), 3);
            Press("okButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(boxes.seen().empty());
    // The old bytes must come back unchanged, with the new rows behind them. The blank line that
    // ends each new row is its empty note. Luna, refused in the list, has left no trace in the
    // file.
    EXPECT_EQ(ReadBytes(kMailGroupFile), std::string(kBook) + "Horst Sturmschwinge\r\nW\xF6lfe\r\n\r\n"
                                                              "Bj\xF6rn Eisenfaust\r\nW\xF6lfe\r\n\r\n");
}

TEST_F(MemberInsertTest, TheNewRowsAreAChangeThatLeavingAsksAbout) {
    // Set up before the dialog runs, so that it is there when the cancel button raises the
    // question.
    MessageBoxWatcher boxes(Unicode("Verwerfen"));
    Script script({
        [] { Press("insertMembersButton"); },
        [] {
            TypeInto(List(), "Horst\nIda");
            // Return belongs to the list; in "Stamm:" it is "Einfügen".
            TypeInto(TribeLine(), "Luchse\n");
        },
        [] {
            // No tribe was chosen beforehand, so the table goes on showing the whole book,
            // although the new rows belong to a tribe the book did not have.
            EXPECT_EQ(ShownNicknames(), (std::vector<std::string>{"Falke", "Aquila", "bo", "Horst", "Ida"}));
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, Unicode("Änderungen speichern?"));
    // Inserting changes only the table. After "Verwerfen" the file is still the one the test began
    // with, byte for byte.
    EXPECT_EQ(ReadBytes(kMailGroupFile), kBook);
}

TEST_F(MemberInsertTest, AbbrechenAddsNothingAndNoNewNamesMeanNoEinfuegen) {
    Script script({
        [] { Press("insertMembersButton"); },
        [] {
            // Both names are in the book, so the list has names but nothing to add, and the button
            // stays disabled as it does for an empty list.
            TypeInto(List(), "Falke\nAquila");
            EXPECT_EQ(Summary(), Unicode("Keine neuen Namen, 2 schon im Adressbuch"));
            EXPECT_FALSE(InsertButton()->isEnabled());
            // Typed on behind the text already there. One new name is enough to enable the button;
            // the two known ones do not hold it back.
            TypeInto(List(), "\nIda");
            EXPECT_TRUE(InsertButton()->isEnabled());
            Click(Find<QAbstractButton>(OpenMembers(), QStringLiteral("cancelButton")));
        },
        [] {
            EXPECT_EQ(ShownNicknames(), (std::vector<std::string>{"Falke", "Aquila", "bo"}));
            EXPECT_FALSE(OpenDialog()->hasUnsavedChanges());
            Press("cancelButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// What the table's Ctrl+C copies reads back as the names of its rows.
TEST_F(MemberInsertTest, RowsCopiedFromTheTableReadAsTheirNames) {
    // Rows 0 to 2 are selected by a click and a Shift click, copied with Ctrl+C and pasted with
    // Ctrl+V, so the test covers the table's clipboard format and the list's reading of it
    // together.
    Script script({
        [] {
            ClickRow(0);
            ClickRow(2, Qt::ShiftModifier);
            PressOnTable(Qt::Key_C, Qt::ControlModifier);
            Press("insertMembersButton");
        },
        [] {
            List()->setFocus();
            QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
            // Exactly three names: the tribes and the note "chef" on the copied lines are not
            // taken for players.
            EXPECT_EQ(Summary(), Unicode("Keine neuen Namen, 3 schon im Adressbuch"));
            Click(Find<QAbstractButton>(OpenMembers(), QStringLiteral("cancelButton")));
        },
        [] { Press("cancelButton"); },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MemberInsertTest, InsertedIntoAnotherTribeThanShownTheTableShowsTheirTribe) {
    Script script({
        [] { ChooseTribe(Unicode("Bären (1)")); },
        [] { Press("insertMembersButton"); },
        [] {
            TypeInto(List(), "Ida\nAnton");
            TribeLine()->selectAll();
            TypeInto(TribeLine(), "Luchse");
            Click(InsertButton());
        },
        [] {
            // "Bären" was shown before. Had the table stayed there, the two rows just added would
            // be out of sight; it turns to "Luchse", which exists only since the insert.
            EXPECT_EQ(Choice()->currentText(), "Luchse (2)");
            EXPECT_EQ(ShownNicknames(), (std::vector<std::string>{"Ida", "Anton"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

TEST_F(MemberInsertTest, SortedTheNewRowsTakeTheirPlaces) {
    Script script({
        [] { ClickColumnTitle(0); },
        [] { Press("insertMembersButton"); },
        [] {
            TypeInto(List(), "Ida\nanton\nZora");
            Click(InsertButton());
        },
        [] {
            // The order ignores case: "anton" stands before "Aquila", where a comparison of bytes
            // would put it behind "Zora".
            EXPECT_EQ(ShownNicknames(),
                      (std::vector<std::string>{"anton", "Aquila", "bo", "Falke", "Ida", "Zora"}));
            // The current row is the first name of the pasted list, "Ida" in row 4, not the new
            // row that sorting put on top, "anton" in row 0.
            EXPECT_EQ(ShownNicknames()[static_cast<std::size_t>(Table()->currentIndex().row())], "Ida");
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

// --- Lists no window must choke on --------------------------------------------------

struct BadListCase {
    // Also used as the name of the test, so it must be unique and made of letters and digits.
    const char* name;
    // A function rather than a string, so that a list of megabytes is built only when its case
    // runs.
    QString (*list)();
    const char* notice; // a part of what the dialog says; empty: nothing; null: either
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the case.
void PrintTo(const BadListCase& c, std::ostream* out) {
    *out << c.name;
}

// Five times the 20,000 lines allowed, all different. The first 20,000 come to about 249,000
// characters, so the limit on lines is met well before the one on characters.
QString HundredThousandLines() {
    QString list;
    for (int i = 0; i < 100'000; ++i)
        list += QStringLiteral("Spieler%1\n").arg(i);
    return list;
}

// The short second line is a name that can be added, so the insert button has something to do
// after the first line is cut.
QString EndlessLine() {
    return QStringLiteral("1\t") + QString(100'000, QLatin1Char('x')) + QStringLiteral("\nHorst\n");
}

// Built to pass only the limit on characters. A line has 991 to 997 of them, under the 1,000 a
// line may have, and about 3,000 lines make up the whole. The size so far ends each line, so no
// two are alike; "Horst" in front is the name that can be added.
QString Megabytes() {
    QString list = QStringLiteral("Horst\n");
    while (list.size() < 3'000'000)
        list += QString(990, QLatin1Char('m')) + QStringLiteral("%1\n").arg(list.size());
    return list;
}

QString BinaryBytes() {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The array may
    // start uninitialized because the loop below writes every byte.
    std::mt19937 random(7);
    QByteArray bytes(200'000, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    // As a clipboard holds text taken from a binary file.
    return QString::fromUtf8(bytes) + QStringLiteral("\nHorst\n") + QString::fromLatin1(bytes);
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class BadListTest : public MemberInsertTest, public ::testing::WithParamInterface<BadListCase> {};

// Pasted, it is cut or refused with a line saying so, the window answers
// at once, and whatever "Einfügen" adds the file reads back as it was saved.
TEST_P(BadListTest, IsCutOrRefusedAndNeverLeavesARowTheFileCannotReadBack) {
    const BadListCase& c = GetParam();
    // Filled by a step and read after RunDialog(), so it lives outside the script; the steps hold
    // it and the case by reference.
    std::vector<MailGroupEntry> shown;
    Script script({
        [] { Press("insertMembersButton"); },
        [&c] {
            QElapsedTimer clock;
            clock.start();
            PasteInto(List(), c.list());
            // Far from a frozen window, also under the sanitizers.
            EXPECT_LT(clock.elapsed(), 10'000);
            if (c.notice) {
                // Every text contains the empty string, so for an empty part it is the next check
                // that demands silence.
                EXPECT_TRUE(Notice().contains(Unicode(c.notice))) << Notice().toStdString();
                EXPECT_EQ(Notice().isEmpty(), std::string(c.notice).empty());
            }
            EXPECT_LE(List()->document()->blockCount(), 20'000);
            // The document counts its closing paragraph separator too, hence one more than the
            // million allowed.
            EXPECT_LE(List()->document()->characterCount(), 1'000'001);
            // Each list holds a name that can be added. Without an enabled button nothing would be
            // inserted, and the comparison with the file would prove little.
            ASSERT_TRUE(InsertButton()->isEnabled()) << Summary().toStdString();
            Click(InsertButton());
        },
        [&shown] {
            // Taken before OK, while the table still exists, and turned back from widget text to
            // compare with what the file yields. Notes are left empty and not compared.
            const QAbstractItemModel* rows = Table()->model();
            for (int row = 0; row < rows->rowCount(); ++row)
                shown.push_back({FromWidgetText(rows->index(row, 0).data().toString()),
                                 FromWidgetText(rows->index(row, 1).data().toString()),
                                 {}});
            Press("okButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(result.saved);
    const MailGroupLoad loaded = LoadMailGroups();
    EXPECT_FALSE(loaded.tooLarge);
    // The sizes must match before the loop uses one index for both. A row is three lines in the
    // file, so a name with a line break inside would shift all rows behind it, and show up here or
    // below.
    ASSERT_EQ(loaded.rows.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(loaded.rows[i].nickname, shown[i].nickname) << i;
        EXPECT_EQ(loaded.rows[i].tribe, shown[i].tribe) << i;
    }
}

// The first three lists each pass one limit and must name it. For the random bytes the notice is
// left open, as it depends on where line breaks happen to fall.
INSTANTIATE_TEST_SUITE_P(Lists, BadListTest,
                         ::testing::Values(BadListCase{"HundredThousandLines", HundredThousandLines,
                                                       "mehr als 20.000 Zeilen"},
                                           BadListCase{"LineOfHundredThousandCharacters", EndlessLine,
                                                       "Zeilen über 1.000 Zeichen"},
                                           BadListCase{"Megabytes", Megabytes, "mehr als 1.000.000 Zeichen"},
                                           BadListCase{"BinaryBytes", BinaryBytes, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemberInsertTest, AnOverlongNameIsListedAsRefusedNotAdded) {
    Script script({
        [] { Press("insertMembersButton"); },
        [] {
            // 400 characters are too long for a name but within the 1,000 of a line, so the paste
            // arrives uncut and the refusal comes from reading the name.
            PasteInto(List(), QString(400, QLatin1Char('y')) + QStringLiteral("\nHorst"));
            EXPECT_EQ(Summary(), Unicode("1 neuer Name, 1 nicht aufgenommen"));
            EXPECT_TRUE(Names()[0].endsWith(Unicode("… – nicht aufgenommen: länger als 255 Zeichen")));
            Click(Find<QAbstractButton>(OpenMembers(), QStringLiteral("cancelButton")));
        },
        [] { Press("cancelButton"); },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

} // namespace
} // namespace morvane
