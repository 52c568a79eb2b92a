// What users type and paste into the main window, and a profile file too
// large to load, through the real program.
#include "app_test.h"

#include "widgets/widget_text.h"

#include <filesystem>
#include <fstream>

namespace morvane {
namespace {

using test::AppTest;
using test::PasteInto;

using TypedInputTest = AppTest;

// A list pasted into the recipients (a column of names, the tribe page's
// table) becomes its names, and the count says how many; the subject keeps
// one line.
TEST_F(TypedInputTest, APastedListBecomesNamesInRecipientsAndOneLineInSubject) {
    PasteInto(Recipients(), "anna\r\nbo");
    PasteInto(Subject(), "Hallo\nWelt\r");
    EXPECT_EQ(Recipients()->text(), "anna;bo");
    EXPECT_EQ(Subject()->text(), "Hallo Welt ");
    Recipients()->clear();
    PasteInto(Recipients(),
              "Rang\tName\tPunkte\n1\tFalke\t12.345\n2\tHorst Sturmschwinge\t9.876\n3\tAquila\t7\n");
    Settle();
    EXPECT_EQ(Recipients()->text(), "Falke;Horst Sturmschwinge;Aquila");
    EXPECT_EQ(RecipientCount()->text(), test::Unicode("3 Empfänger"));
}

TEST_F(TypedInputTest, FortyThousandCharacterRecipientListIsKeptWholeAndCounted) {
    QString list;
    while (list.size() < 40'000)
        list += QStringLiteral("Spieler%1;").arg(list.size() % 1000, 3, 10, QLatin1Char('0'));
    list.truncate(40'000);
    PasteInto(Recipients(), list);
    Settle();
    EXPECT_EQ(Recipients()->text(), list);
    EXPECT_TRUE(RecipientCount()->text().endsWith(test::Unicode("höchstens 99 erlaubt")));
}

// The recipient field refuses a character cp1252 cannot hold where it is
// pasted; the subject keeps it, as the forum shows it.
TEST_F(TypedInputTest, ForeignCharacterIsRefusedInRecipientsAndKeptInSubject) {
    PasteInto(Recipients(), "bo;");
    PasteInto(Recipients(), QString::fromUtf8("\xC5\x81ukasz;anna"));
    EXPECT_EQ(Recipients()->text(), "bo;");
    PasteInto(Subject(), QString::fromUtf8("\xC5\x81ukasz"));
    EXPECT_EQ(FieldText(*Subject()), "&#321;ukasz");
}

// One that gets into the recipient field some other way stops the send
// before any connection: the box names the recipient.
TEST_F(TypedInputTest, ForeignCharacterThatGetsInStopsTheSendAndNamesTheRecipient) {
    program->profile = {"4711", "geheim", "1", ""};
    Recipients()->setText(QString::fromUtf8("bo; \xC5\x81ukasz;anna"));
    test::TypeInto(Subject(), "Hallo");
    test::TypeInto(Message(), "Text");
    Settle();
    ASSERT_TRUE(SendButton()->isEnabled());
    test::MessageBoxWatcher boxes;
    test::Click(SendButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("?ukasz")) << boxes.seen()[0].text.toStdString();
}

// A profile file far past what a load takes: the program starts with an
// empty profile, says which file it refused, and leaves it as it was.
class OversizedProfileTest : public AppTest {
  protected:
    void PrepareFolder() override {
        { std::ofstream(std::string(kProfileFile)); }
        std::filesystem::resize_file(kProfileFile, kSize);
        modified_ = std::filesystem::last_write_time(kProfileFile);
    }

    static constexpr const char* kProfileFile = "qev_config.cfg";
    static constexpr std::uintmax_t kSize = 100u * 1024 * 1024;
    test::MessageBoxWatcher boxes_; // made before SetUp starts the program
    std::filesystem::file_time_type modified_;
};

TEST_F(OversizedProfileTest, IsRefusedWithABoxAndLeftUnchanged) {
    ASSERT_EQ(boxes_.seen().size(), 1u);
    EXPECT_EQ(boxes_.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes_.seen()[0].text.contains("qev_config.cfg"));
    EXPECT_TRUE(program->profile.signature.empty());
    EXPECT_TRUE(program->profile.userId.empty());
    EXPECT_EQ(std::filesystem::file_size(kProfileFile), kSize);
    EXPECT_EQ(std::filesystem::last_write_time(kProfileFile), modified_);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace morvane
