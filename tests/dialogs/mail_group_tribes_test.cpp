// "Stamm:" above the mail group table: every tribe with its count, one
// tribe's rows shown alone, and what "Rundschreiben", Ctrl+A, a save and the
// entry editor make of it.
#include "mail_group_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "dialogs/tribe_choice.h"
#include "widgets/line_field.h"

#include <QComboBox>
#include <QTest>

#include <algorithm>

namespace morvane {
namespace {

using namespace test;

// Tribes in cp1252, one with an umlaut, two equal but for case, rows
// without a tribe (one of spaces only), and a tribe with spaces at its ends.
constexpr char kTribesFile[] = "carl\r\nW\xF6lfe\r\n1\r\n"
                               "anna\r\nB\xE4ren\r\n2\r\n"
                               "bo\r\n\r\n3\r\n"
                               "dora\r\n W\xF6lfe \r\n4\r\n"
                               "eve\r\nadler\r\n5\r\n"
                               "fritz\r\n  \r\n6\r\n"
                               "gus\r\nAdler\r\n7\r\n";
using Names = std::vector<std::string>;

using MailGroupTribesTest = MailGroupTestWith<kTribesFile>;

// The counts come from trimmed names: " Wölfe " joins "Wölfe" to make two, and the tribe of two
// spaces counts with the empty one under "Ohne Stamm". Case is kept apart, so "Adler" and "adler"
// are separate choices.
TEST_F(MailGroupTribesTest, OffersEveryTribeWithItsCountInGermanOrderAndTheRowsWithoutOneLast) {
    Script script({
        [] {
            EXPECT_EQ(ChoiceItems(),
                      (std::vector<QString>{Unicode("Alle Stämme"), "Adler (1)", "adler (1)",
                                            Unicode("Bären (1)"), Unicode("Wölfe (2)"), "Ohne Stamm (2)"}));
            EXPECT_EQ(Choice()->currentText(), Unicode("Alle Stämme"));
            EXPECT_EQ(Choice()->accessibleName(), "");
            Press("cancelButton");
        },
    });
    // Blocks until a step closes the dialog, so the script has to exist beforehand; its timers
    // then fire inside the dialog's own loop.
    RunDialog();
    // Expectations inside a step that never ran cannot fail, so a dialog that closed too early
    // would pass unnoticed without this check.
    EXPECT_TRUE(script.Done());
}

// One choice and the rows it must leave. The item is the full text in the list, count included, so
// a change to kTribesFile has to be carried over here.
struct ChosenCase {
    const char* name;
    const char* item;
    // Nicknames in file order, compared both with the table and with the names the dialog returns.
    Names shown;
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const ChosenCase& c, std::ostream* out) {
    *out << c.name;
}

class ChosenTribeTest : public MailGroupTribesTest, public ::testing::WithParamInterface<ChosenCase> {};

// Rundschreiben takes the rows shown; nothing changed, nothing is saved.
TEST_P(ChosenTribeTest, ShowsItsRowsAloneAndRundschreibenTakesThem) {
    const ChosenCase& c = GetParam();
    Script script({
        [&c] { ChooseTribe(Unicode(c.item)); },
        [&c] {
            EXPECT_EQ(ShownNicknames(), c.shown);
            Press("circularButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(result.nicknames, c.shown);
    EXPECT_FALSE(result.saved);
    // Even a save without changes would show here: it trims cells, so the spaces around dora's
    // tribe and in fritz's would be gone.
    EXPECT_EQ(ReadBytes(kMailGroupFile), kTribesFile);
}

// The last argument builds the test names from the name member, so each has to be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Tribes, ChosenTribeTest,
                         ::testing::Values(ChosenCase{"WithSpacesAtItsEnds", "Wölfe (2)", {"carl", "dora"}},
                                           ChosenCase{"EqualButForCaseIsAnother", "adler (1)", {"eve"}},
                                           ChosenCase{"WithoutTribe", "Ohne Stamm (2)", {"bo", "fritz"}},
                                           ChosenCase{"AllAgain",
                                                      "Alle Stämme",
                                                      {"carl", "anna", "bo", "dora", "eve", "fritz", "gus"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailGroupTribesTest, CtrlASelectsTheRowsShownAndDeletingThemKeepsTheOthersInTheFile) {
    Script script({
        [] { ChooseTribe(Unicode("Wölfe (2)")); },
        [] {
            // Row numbers count the rows shown: 0 is "carl" and 1 is "dora", though "dora" is the
            // fourth entry of the file.
            ClickRow(0);
            PressOnTable(Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
            Press("deleteEntryButton");
        },
        [] {
            // The tribe is gone: every row again.
            EXPECT_EQ(Choice()->currentText(), Unicode("Alle Stämme"));
            EXPECT_EQ(ShownNicknames(), (Names{"anna", "bo", "eve", "fritz", "gus"}));
            // "Alle Stämme", "Adler", "adler", "Bären" and "Ohne Stamm" are left.
            EXPECT_EQ(ChoiceItems().size(), 5u);
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // The five rows hidden during the deletion are all written, in their old order. Fritz's tribe
    // of two spaces comes out empty because saving trims.
    EXPECT_EQ(ReadBytes(kMailGroupFile),
              "anna\r\nB\xE4ren\r\n2\r\nbo\r\n\r\n3\r\neve\r\nadler\r\n5\r\nfritz\r\n\r\n6\r\n"
              "gus\r\nAdler\r\n7\r\n");
}

TEST_F(MailGroupTribesTest, AbsenderNutzenTakesTheSelectedRowsOfTheTribeShown) {
    Script script({
        [] {
            // Selects all seven rows while every tribe is shown, so that the choice after it has
            // five selected rows to hide.
            PressOnTable(Qt::Key_A, Qt::ControlModifier);
            ChooseTribe(Unicode("Ohne Stamm (2)"));
        },
        [] {
            // The rows hidden are no longer selected.
            EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
            Press("useSenderButton");
        },
    });
    const MailGroupResult result = RunDialog();
    EXPECT_TRUE(script.Done());
    // Were hidden rows still selected, names such as "anna" would turn up here too.
    EXPECT_EQ(result.nicknames, (Names{"bo", "fritz"}));
}

TEST_F(MailGroupTribesTest, SortedWhileATribeIsShownTheFileKeepsEveryRowInTheNewOrder) {
    Script script({
        [] { ChooseTribe(Unicode("Wölfe (2)")); },
        [] {
            // The first click sorts by nickname ascending, which leaves "carl" before "dora"; only
            // the second, descending, makes a visible difference.
            ClickColumnTitle(0);
            ClickColumnTitle(0); // "dora", "carl"
            EXPECT_EQ(ShownNicknames(), (Names{"dora", "carl"}));
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // All seven rows descending by nickname, not just the two shown: "dora" and "carl" sit between
    // "eve" and "bo". Tribes are trimmed as in any save.
    std::string expected;
    for (const char* row :
         {"gus\r\nAdler\r\n7\r\n", "fritz\r\n\r\n6\r\n", "eve\r\nadler\r\n5\r\n", "dora\r\nW\xF6lfe\r\n4\r\n",
          "carl\r\nW\xF6lfe\r\n1\r\n", "bo\r\n\r\n3\r\n", "anna\r\nB\xE4ren\r\n2\r\n"})
        expected += row;
    EXPECT_EQ(ReadBytes(kMailGroupFile), expected);
}

TEST_F(MailGroupTribesTest, AnEditedTribeIsCountedAndShownWhereItBelongs) {
    Script script({
        [] { ChooseTribe(Unicode("Wölfe (2)")); },
        [] { DoubleClickRow(0); },
        [] {
            // The double-click opened the editor on "carl", and that step is still blocked in it.
            // This one runs in the editor because the script schedules the next step before it
            // starts the current one.
            LineField* tribe = EditorField("tribeField");
            // Typing then replaces "Wölfe" instead of adding to it.
            tribe->selectAll();
            TypeInto(tribe, Unicode("Füchse"));
            PressInEditor("okButton");
        },
        [] {
            // The row left the tribe shown; the choice says where it went.
            EXPECT_EQ(ShownNicknames(), Names{"dora"});
            // The same tribe stays chosen although its text changed with the count, from 2 to 1.
            EXPECT_EQ(Choice()->currentText(), Unicode("Wölfe (1)"));
            const std::vector<QString> items = ChoiceItems();
            EXPECT_EQ(std::count(items.begin(), items.end(), Unicode("Füchse (1)")), 1);
            ChooseTribe(Unicode("Füchse (1)"));
            EXPECT_EQ(ShownNicknames(), Names{"carl"});
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
    // The edited row keeps its first place in the file. The literal is split after \xFC because
    // the "c" of "chse" would otherwise be read as another hex digit.
    EXPECT_TRUE(ReadBytes(kMailGroupFile)
                    .starts_with("carl\r\nF\xFC"
                                 "chse\r\n1\r\n"));
}

// The editor's "Stamm" offers the book's tribes, in German order, and the
// keyboard takes one; a tribe typed anew goes in as typed.
TEST_F(MailGroupTribesTest, TheEditorOffersTheTribesOfTheBook) {
    Script script({
        [] { Press("newEntryButton"); },
        [] {
            auto* tribes = Find<QComboBox>(OpenEditor(), QStringLiteral("tribeField"));
            // Leaves only this step when it fails, not the test; the later steps still run.
            ASSERT_NE(tribes, nullptr);
            std::vector<QString> offered;
            for (int i = 0; i < tribes->count(); ++i)
                offered.push_back(tribes->itemText(i));
            // Names only, without counts or the entries for all rows and for none; the two
            // spellings of "Wölfe" with and without spaces appear once.
            EXPECT_EQ(offered, (std::vector<QString>{"Adler", "adler", Unicode("Bären"), Unicode("Wölfe")}));
            EXPECT_EQ(EditorField("tribeField")->text(), "");
            TypeInto(EditorField("nicknameField"), "hanna");
            // From the empty field, three presses pass "Adler" and "adler" and stop at "Bären".
            QTest::keyClick(tribes, Qt::Key_Down);
            QTest::keyClick(tribes, Qt::Key_Down);
            QTest::keyClick(tribes, Qt::Key_Down);
            EXPECT_EQ(EditorField("tribeField")->text(), Unicode("Bären"));
            PressInEditor("okButton");
        },
        [] { Press("newEntryButton"); },
        [] {
            TypeInto(EditorField("nicknameField"), "ida");
            TypeInto(EditorField("tribeField"), "Luchse ");
            PressInEditor("okButton");
        },
        [] {
            // New entries go to the end. The space after "Luchse" is still there in the table, and
            // the closing "|" stands before an empty third cell.
            EXPECT_EQ(ShownRows().back(), "ida|Luchse |");
            EXPECT_EQ(ShownRows()[ShownRows().size() - 2], "hanna|B\xE4ren|");
            Press("okButton");
        },
    });
    RunDialog();
    EXPECT_TRUE(script.Done());
}

} // namespace
} // namespace morvane
