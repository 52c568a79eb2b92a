// The recipient field's nicknames: which the mail group file gives, and
// when they are read.
#include "compose_glue_test.h"

#include "app/recipient_completion.h"
#include "storage/mail_group_file.h"
#include "tests/storage/temp_folder.h"
#include "widgets/piece_completer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace morvane {
namespace {

using test::Unicode;
using testing::WriteBytes;

// Nicknames in file order: 'Berta' with spaces at its ends, an empty one and
// a repeat of 'anna'.
constexpr char kGroups[] = "anna\r\nWolf\r\n\r\n"
                           "Bert\r\nWolf\r\n\r\n"
                           "bernd\r\nB\xE4r\r\n\r\n"
                           " Berta \r\nB\xE4r\r\n\r\n"
                           "\r\n\r\n\r\n"
                           "anna\r\nFuchs\r\n\r\n"
                           "\xC4nne\r\nFuchs\r\n\r\n";

TEST(CompletionNicknames, TrimsAndDropsEmptyOverlongAndRepeatedNicknamesInFileOrder) {
    const Text longest(kLongestOfferedNickname, 'x');
    // Repeats are found after trimming and by exact case: " Bert " gives "Bert", so the later
    // "Bert" goes, while "ANNA" stays beside "anna". One character over the limit drops longest +
    // "y"; the padded longest adds nothing either way, being a repeat once trimmed.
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

class RecipientNicknamesTest : public test::ComposeGlueTest {
  protected:
    void SetUp() override {
        ComposeGlueTest::SetUp();
        completer = AttachRecipientCompleter(*widgets->recipients);
        // A widget has focus only in the active window, so activation must be waited for before
        // the field is given focus.
        QApplication::setActiveWindow(&widgets->window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widgets->window));
        widgets->recipients->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return widgets->recipients->hasFocus(); }, 5000));
    }

    // The names offered after typing `text` into the emptied field.
    QStringList OfferedFor(const QString& text) {
        // A popup left open by an earlier call would take the keys and could pass for an answer to
        // the new text.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        widgets->recipients->clear();
        test::TypeInto(widgets->recipients, text);
        QStringList names;
        QAbstractItemView* popup = completer->popup();
        // A hidden popup counts as no offer, and its model is not read.
        if (!popup->isVisible())
            return names;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            names << popup->model()->index(row, 0).data().toString();
        return names;
    }

    PieceCompleter* completer = nullptr;
};

TEST_F(RecipientNicknamesTest, OffersTheFilesNicknamesTrimmedOnceEachInFileOrder) {
    // The length leaves out the literal's closing NUL, which would otherwise end up in the file.
    WriteBytes(std::string(kMailGroupFileName), std::string(kGroups, sizeof kGroups - 1));
    LoadRecipientCompletions(*completer, nullptr);
    // Matching ignores case, and file order shows: sorted by name, "bernd" would come before
    // "Bert".
    EXPECT_EQ(OfferedFor("be"), (QStringList{"Bert", "bernd", "Berta"}));
    EXPECT_EQ(OfferedFor("a"), QStringList{"anna"});
    // Case is ignored for umlauts too: the typed small letter finds the name stored with byte C4.
    // The "a" above does not find it.
    EXPECT_EQ(OfferedFor(Unicode("ä")), QStringList{Unicode("Änne")});
}

// The file is read when asked (start-up, the dialog saved), not while typing.
TEST_F(RecipientNicknamesTest, ReadsTheFileOnlyWhenLoaded) {
    LoadRecipientCompletions(*completer, nullptr);
    EXPECT_EQ(OfferedFor("zo"), QStringList{});
    WriteBytes(std::string(kMailGroupFileName), "zora\r\nLuchs\r\n\r\n");
    // Writing the file changes nothing yet: the completer still holds the empty list from the
    // first load.
    EXPECT_EQ(OfferedFor("zo"), QStringList{});
    LoadRecipientCompletions(*completer, nullptr);
    EXPECT_EQ(OfferedFor("zo"), QStringList{"zora"});
    // A file gone offers none after the next load.
    std::filesystem::remove(std::string(kMailGroupFileName));
    // Loading without a file replaces the earlier list, so "zora" does not linger.
    LoadRecipientCompletions(*completer, nullptr);
    EXPECT_EQ(OfferedFor("zo"), QStringList{});
}

TEST_F(RecipientNicknamesTest, PopupHasAnAccessibleName) {
    EXPECT_EQ(completer->popup()->accessibleName(), Unicode("Vorschläge für Empfänger"));
}

} // namespace
} // namespace morvane
