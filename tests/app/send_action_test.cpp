#include "app_test.h"

#include "app/send_action.h"
#include "widgets/cp1252.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using namespace test_support;

using SendActionTest = test::SendTest;

TEST_F(SendActionTest, RefusesWithoutUserIdOrPassword) {
    ScriptedHttpServer server(
        [](int) { return ScriptedReply{{ContentLengthReply("Nachricht erfolgreich versendet")}}; });
    program.server = LoopbackMailServer(server.Port());
    const SenderProfile incomplete[] = {{"", "geheim", "1", ""}, {"4711", "", "1", ""}};
    Compose("Anna", "Hallo", "Text");
    for (const SenderProfile& profile : incomplete) {
        program.profile = profile;
        MessageBoxWatcher boxes;
        PressSend();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_EQ(boxes.seen()[0].text,
                  "Die Nachricht konnte nicht gesendet werden.\nBitte richte dein Profil ein.");
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(GetText(kRecipientField), "Anna"); // the fields keep their contents
}

TEST_F(SendActionTest, DeliversThroughTheRealMailScriptAndListsWhoGotIt) {
    PhpWebServer web;
    ASSERT_TRUE(web.Running()) << web.Error();
    program.server = LoopbackMailServer(web.Port());
    program.profile = {"4711", "geheim", "", "Gru\xDF"};
    Compose("Anna;Bert", QString::fromUtf8("Grüße"), "Hallo");

    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[0].text, "Nachricht erfolgreich versendet");
    EXPECT_TRUE(boxes.seen()[0].details.contains("Anna: Nachricht erfolgreich versendet"));
    EXPECT_TRUE(boxes.seen()[0].details.contains("Bert: Nachricht erfolgreich versendet"));
    EXPECT_EQ(program.profile.serverNumber, "1");
    EXPECT_FALSE(IsWindowOpen(kProgressWindow));

    const auto requests = web.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].to, "Anna");
    EXPECT_EQ(requests[1].to, "Bert");
    EXPECT_EQ(requests[0].subject, "Gr\xFC\xDF"
                                   "e");
    EXPECT_EQ(requests[1].message, "Hallo\r\n___________________________________\r\nGru\xDF");
    EXPECT_EQ(GetText(kMessageArea), "Hallo");
}

// The send falls back to server "1" in memory only: the profile file is
// never written by a send.
TEST_F(SendActionTest, NeverWritesTheProfileFile) {
    ScriptedHttpServer server(
        [](int) { return ScriptedReply{{ContentLengthReply("Nachricht erfolgreich versendet")}}; });
    program.server = LoopbackMailServer(server.Port());
    const std::string stored = "4711\r\ngeheim\r\n\r\n";
    {
        QFile file("qev_config.cfg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored.data(), static_cast<qint64>(stored.size()));
    }
    const QDateTime writtenAt = QFileInfo("qev_config.cfg").lastModified();
    program.profile = {"4711", "geheim", "", ""};
    Compose("Anna", "Betreff", "Text");

    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Nachricht erfolgreich versendet");
    EXPECT_EQ(program.profile.serverNumber, "1");
    QFile file("qev_config.cfg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), stored);
    EXPECT_EQ(QFileInfo("qev_config.cfg").lastModified(), writtenAt);
}

// One refused name does not stop the send: Carl after it gets the message,
// and the box counts and names the refused one with the server's line.
TEST_F(SendActionTest, ARefusalInTheMiddleIsNamedAndTheSendGoesOn) {
    PhpWebServer web;
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    Compose("Anna;unbekannt;Carl", "Betreff", "Text");

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[0].text,
              QString::fromUtf8("Die Nachricht wurde an 2 von 3 Empfängern zugestellt.\n"
                                "Abgelehnt: unbekannt (Empfänger unbekannt)"));
    EXPECT_TRUE(boxes.seen()[0].details.contains("Carl: Nachricht erfolgreich versendet"));
    EXPECT_EQ(web.TakeRequests().size(), 3u);
    EXPECT_EQ(GetText(kRecipientField), "unbekannt;");
}

TEST_F(SendActionTest, AnEmptyReplyLineIsShownAsUnknownError) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{ContentLengthReply("OK\r\n")}}; });
    SendTo(server.Port());
    Compose("Anna", "Betreff", "Text");
    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8("Unbekannter Fehler. Empfänger unbekannt ?"));
}

// "Abbrechen" ends even a wait for a reply that trickles in, within a second:
// the recipient in flight is listed as unknown, the box counts the confirmed
// ones, and no one after it gets a request.
TEST_F(SendActionTest, CancelEndsAWaitWithinASecond) {
    const std::string success = ContentLengthReply("Nachricht erfolgreich versendet");
    ScriptedHttpServer server([&](int i) {
        // Some 5 s for Bert's reply, far longer than the button may take.
        return i == 1 ? TricklingReply(success, std::chrono::milliseconds(100)) : ScriptedReply{{success}};
    });
    SendTo(server.Port());
    Compose("Anna;Bert;Carl", "Betreff", "Text");

    // Pressed once Bert's request has arrived, however long the send took
    // to get going (the first send of a run loads the network library); the
    // wait has ended when the progress window is gone.
    QTimer clicker;
    QElapsedTimer sinceClick;
    qint64 clickToEnd = -1;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* cancel = qobject_cast<QAbstractButton*>(ControlWidget(kProgressCancelButton));
        if (cancel != nullptr && !sinceClick.isValid() && server.Requests().size() == 2) {
            QObject::connect(WindowWidget(kProgressWindow), &QObject::destroyed,
                             [&] { clickToEnd = sinceClick.elapsed(); });
            sinceClick.start();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    clicker.start(10);
    MessageBoxWatcher boxes;
    PressSend();
    clicker.stop();

    ASSERT_TRUE(sinceClick.isValid()) << "the progress window was never there to click";
    ASSERT_GE(clickToEnd, 0) << "the progress window was not closed";
    EXPECT_LT(clickToEnd, 1000);
    ASSERT_EQ(boxes.seen().size(), 1u);
    const test::SeenMessageBox& box = boxes.seen()[0];
    EXPECT_EQ(box.title, "Servermeldung");
    EXPECT_TRUE(box.text.contains("abgebrochen")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("1 von 3")) << box.text.toStdString();
    EXPECT_TRUE(box.details.contains("Anna: Nachricht erfolgreich versendet"));
    EXPECT_TRUE(box.details.contains("Bert: Zustellung unbekannt (abgebrochen)"))
        << box.details.toStdString();
    EXPECT_FALSE(box.details.contains("Carl"));
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_FALSE(IsWindowOpen(kProgressWindow));
}

// What the box and its details say of the one reply that ended a send.
TEST_F(SendActionTest, TheBoxTellsRepliesApartAndKeepsLinesShort) {
    const QString unknown = QString::fromUtf8("Unbekannter Fehler. Empfänger unbekannt ?");
    const std::string megabyte(size_t{1} << 20, 'x');
    const QString cut = QString(300, QLatin1Char('x')) + QChar(0x2026);
    struct Case {
        const char* name;
        ScriptedReply reply;
        QString text;
        QString details;
    };
    const Case cases[] = {
        {"last line empty",
         {{ContentLengthReply("OK\r\n")}},
         unknown,
         "Anna: (Antwort mit leerer letzter Zeile)\n"},
        {"no reply at all", {{}, true}, unknown, "Anna: (keine Antwort)\n"},
        {"a line of a megabyte", {{ContentLengthReply("OK\r\n" + megabyte)}}, cut, "Anna: " + cut + "\n"},
        {"common error status",
         {{ContentLengthReply("Fehlt", "404 Not Found")}},
         QString::fromUtf8(
             "404 Not Found\nDer Server kennt das Mail-Skript nicht; prüfe die Servernummer im Profil."),
         "Anna: 404 Not Found\n"},
    };
    program.profile = {"4711", "geheim", "1", ""};
    Compose("Anna", "Betreff", "Text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int) { return c.reply; });
        program.server = LoopbackMailServer(server.Port());
        MessageBoxWatcher boxes;
        QElapsedTimer clock;
        clock.start();
        PressSend();
        EXPECT_LT(clock.elapsed(), 3000);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
        EXPECT_EQ(boxes.seen()[0].text, c.text);
        EXPECT_EQ(boxes.seen()[0].details, c.details);
    }
}

// A message too long to go out in one request is refused under "Fehler"
// before any connection is made: nothing listens on the port, so a
// connection tried first would show as an unreachable server.
TEST_F(SendActionTest, AnOverlongMessageIsRefusedBeforeAnyRequest) {
    RefusingPort nobody;
    SendTo(nobody.Port());
    Compose("Anna;Bert", "Betreff", "Text");
    SetText(kMessageArea, Text(1'000'000, 'a'));
    ASSERT_TRUE(Pump());
    MessageBoxWatcher boxes;
    PressSend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("Die Nachricht konnte nicht gesendet werden.\n"));
    EXPECT_TRUE(boxes.seen()[0].text.contains("zu lange")) << boxes.seen()[0].text.toStdString();
}

// Counts the paints of one control while it exists.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(int control) : control_(control) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == ControlWidget(control_))
            ++paints;
        return false;
    }

  private:
    int control_;
};

// On a fast server the progress labels are not repainted for every
// recipient, only some 30 times a second; when the send waits, they show the
// recipient it waits for.
TEST_F(SendActionTest, ProgressRepaintsAtMostThirtyTimesASecond) {
    const std::string success = ContentLengthReply("Nachricht erfolgreich versendet");
    ScriptedHttpServer server([&](int i) {
        if (i != 59)
            return ScriptedReply{{success}};
        return ScriptedReply{
            {success.substr(0, 10), success.substr(10)}, false, std::chrono::milliseconds(300)};
    });
    SendTo(server.Port());
    QString recipients;
    for (int i = 1; i <= 80; ++i)
        recipients += QString("S%1;").arg(i);
    Compose(recipients, "Betreff", "Text");

    QString labelWhileWaiting, recipientWhileWaiting;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (server.Requests().size() == 60 && IsWindowOpen(kProgressWindow)) {
            labelWhileWaiting = FromCp1252(GetText(kProgressLabel));
            recipientWhileWaiting = FromCp1252(GetText(kProgressRecipientLabel));
        }
    });
    watcher.start(10);
    PaintCounter counter(kProgressLabel);
    MessageBoxWatcher boxes;
    QElapsedTimer clock;
    clock.start();
    PressSend();
    const qint64 took = clock.elapsed();
    watcher.stop();

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Nachricht erfolgreich versendet");
    EXPECT_EQ(labelWhileWaiting, QString::fromUtf8("Sende an Empfänger 60 von 80"));
    EXPECT_EQ(recipientWhileWaiting, "S60");
    EXPECT_GT(counter.paints, 0);
    EXPECT_LE(counter.paints, took / 33 + 8) << "in " << took << " ms";
}

} // namespace
} // namespace morvane
