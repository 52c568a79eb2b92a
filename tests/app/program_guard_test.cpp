// The look before "Absenden" in the running program: it knows the log the
// program found at its start and every send since, so the same message does
// not reach the tribe twice by a second Ctrl+Return.
#include "app_test.h"

#include "storage/sent_log.h"
#include "tests/support/scripted_http_server.h"

#include <QDateTime>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::Unicode;
using namespace test_support;

std::string Success() {
    return ContentLengthReply("Nachricht erfolgreich versendet");
}

class ProgramGuardTest : public test::SendTest {
  protected:
    void PressCtrlReturn() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(Message(), Qt::Key_Return, Qt::ControlModifier);
        Settle();
    }
};

// A log from an earlier run: "Kriegsrat" reached anna and bert on
// 2 January 2027 at 20:15, local time.
class EarlierRunTest : public ProgramGuardTest {
  protected:
    void PrepareFolder() override {
        const std::int64_t at = QDateTime(QDate(2027, 1, 2), QTime(20, 15)).toSecsSinceEpoch();
        const SentRecord sent{
            at,
            "Kriegsrat",
            "Heute Abend\r\num acht",
            "",
            {{"anna", RecipientOutcome::Delivered, ""}, {"bert", RecipientOutcome::Delivered, ""}}};
        ASSERT_TRUE(AppendToSentLog(sent).saved.ok);
    }
};

TEST_F(EarlierRunTest, AsksBeforeTheLoggedMessageGoesAgain) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    Compose(QStringLiteral("bert;anna"), QStringLiteral("Kriegsrat"), QStringLiteral("Heute Abend\num acht"));
    MessageBoxWatcher boxes(QStringLiteral("Abbrechen"));
    PressCtrlReturn();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text,
              Unicode("Alle 2 Empfänger haben diese Nachricht schon (zuletzt am 02.01.2027 um 20:15)."));
    EXPECT_EQ(server.Connections(), 0);
    // The fields are as they were, for another try.
    EXPECT_EQ(Recipients()->text(), "bert;anna");
    EXPECT_TRUE(SendButton()->isEnabled());
}

TEST_F(ProgramGuardTest, ASecondCtrlReturnOfTheSameMessageAsksFirst) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    const ComposedMessage message{QStringLiteral("anna;bert;carl"), QStringLiteral("Kriegsrat"),
                                  QStringLiteral("Heute Abend")};
    window->setComposed(message);
    Settle();
    {
        MessageBoxWatcher boxes;
        PressCtrlReturn();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text,
                  Unicode("Nachricht erfolgreich versendet\nAn alle 3 Empfänger zugestellt."));
    }
    ASSERT_EQ(server.Requests().size(), 3u);
    window->setComposed(message);
    Settle();
    MessageBoxWatcher boxes;
    PressCtrlReturn();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Nachricht schon gesendet");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(Unicode("Alle 3 Empfänger haben diese Nachricht schon")));
    EXPECT_EQ(server.Requests().size(), 3u);
}

} // namespace
} // namespace morvane
