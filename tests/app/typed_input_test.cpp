// What users type and paste into the main window, and a profile file too
// large to load, through the real program.
#include "app_test.h"

#include "app/send_action.h"

#include <QLineEdit>

#include <filesystem>
#include <fstream>

namespace morvane {
namespace {

using test::AppTest;
using test::PasteInto;

using TypedInputTest = AppTest;

TEST_F(TypedInputTest, PastedLineBreaksBecomeOneSpaceInBothFields) {
    PasteInto(kRecipientField, "anna\r\nbo");
    PasteInto(kSubjectField, "Hallo\nWelt\r");
    EXPECT_EQ(GetText(kRecipientField), "anna bo");
    EXPECT_EQ(GetText(kSubjectField), "Hallo Welt ");
}

TEST_F(TypedInputTest, FortyThousandCharacterRecipientListIsKeptWhole) {
    QString list;
    while (list.size() < 40'000)
        list += QStringLiteral("Spieler%1;").arg(list.size() % 1000, 3, 10, QLatin1Char('0'));
    list.truncate(40'000);
    PasteInto(kRecipientField, list);
    EXPECT_EQ(GetText(kRecipientField), list.toStdString());
}

// The recipient field refuses a character cp1252 cannot hold where it is
// pasted; the subject keeps it as a reference, as the forum shows it.
TEST_F(TypedInputTest, ForeignCharacterIsRefusedInRecipientsAndKeptAsReferenceInSubject) {
    PasteInto(kRecipientField, "bo;");
    PasteInto(kRecipientField, QString::fromUtf8("\xC5\x81ukasz;anna"));
    EXPECT_EQ(GetText(kRecipientField), "bo;");
    PasteInto(kSubjectField, QString::fromUtf8("\xC5\x81ukasz"));
    EXPECT_EQ(GetText(kSubjectField), "&#321;ukasz");
}

// One that gets into the recipient field some other way stops the send
// before any connection: the box names the recipient, nothing is split.
TEST_F(TypedInputTest, ForeignCharacterThatGetsInStopsTheSendAndNamesTheRecipient) {
    program.profile = {"4711", "geheim", "1", ""};
    // Nothing listens here: a send that went ahead would say so in its box.
    program.server = {"127.0.0.", "", "www.morvane.example", 1, std::chrono::milliseconds(500)};
    qobject_cast<QLineEdit*>(ControlWidget(kRecipientField))
        ->setText(QString::fromUtf8("bo; \xC5\x81ukasz;anna"));
    test::TypeInto(kSubjectField, "Hallo");
    test::TypeInto(kMessageArea, "Text");
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(IsControlEnabled(kSendButton));
    test::MessageBoxWatcher boxes;
    test::ClickControl(kSendButton);
    ASSERT_TRUE(Pump());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.contains("\"?ukasz\"")) << boxes.seen()[0].text.toStdString();
    EXPECT_FALSE(IsWindowOpen(kProgressWindow));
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
    EXPECT_TRUE(program.profile.signature.empty());
    EXPECT_TRUE(program.profile.userId.empty());
    EXPECT_EQ(std::filesystem::file_size(kProfileFile), kSize);
    EXPECT_EQ(std::filesystem::last_write_time(kProfileFile), modified_);
    EXPECT_TRUE(IsWindowOpen(kMainWindow));
}

} // namespace
} // namespace morvane
