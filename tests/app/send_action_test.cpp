// "Absenden" from the profile check to the box after the send: what goes on
// the wire, what the boxes say, and that the windows stay alive while the
// send waits on its worker.
#include "send_test.h"

#include "mnemonics.h"

#include "app/send_action.h"
#include "app/send_progress_dialog.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QAccessible>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace morvane {
namespace {

using test::MessageBoxWatcher;
using test::SendStopper;
using namespace test_support;

using SendActionTest = test::SendTest;

std::string Success() {
    return ContentLengthReply("Nachricht erfolgreich versendet");
}

// Nothing leaves the program without a whole profile or with a recipient
// that cannot be sent as typed: one "Fehler" box, no connection.
TEST_F(SendActionTest, RefusesBeforeAnyConnection) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    const QString kProfileText =
        QStringLiteral("Die Nachricht konnte nicht gesendet werden.\nBitte richte dein Profil ein.");
    const struct {
        const char* name;
        SenderProfile profile;
        QString recipients;
        QString text;
    } cases[] = {
        {"no user id", {"", "geheim", "1", ""}, "Anna", kProfileText},
        {"no password", {"4711", "", "1", ""}, "Anna", kProfileText},
        {"a character beyond cp1252",
         {"4711", "geheim", "1", ""},
         QStringLiteral("Anna; B\u20ACrt ;C\u4E2Dl\U0001F600"),
         QStringLiteral("Der Empfänger \"C?l?\" enthält ein Zeichen, das nicht gesendet werden kann.\n"
                        "Es wurde nichts gesendet. Bitte korrigiere die Empfängerliste.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile = c.profile;
        MessageBoxWatcher boxes;
        const SendReport report = Send(c.recipients);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
        EXPECT_EQ(boxes.seen()[0].text, c.text);
        EXPECT_FALSE(report.allConfirmed);
        EXPECT_FALSE(report.enterRecipients);
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(SendActionTest, DeliversThroughTheRealMailScriptAndListsWhoGotIt) {
    PhpWebServer web;
    ASSERT_TRUE(web.Running()) << web.Error();
    SendTo(web.Port());
    profile = {"4711", "geheim", "", "Gru\xDF"};

    MessageBoxWatcher boxes;
    const SendReport report = Send("Anna;Bert",
                                   "Gr\xFC\xDF"
                                   "e",
                                   "Hallo");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("Nachricht erfolgreich versendet\nAn alle 2 Empfänger zugestellt."));
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(boxes.seen()[0].details.contains("Anna: Nachricht erfolgreich versendet"));
    EXPECT_TRUE(boxes.seen()[0].details.contains("Bert: Nachricht erfolgreich versendet"));
    EXPECT_TRUE(report.allConfirmed);
    EXPECT_FALSE(report.enterRecipients);
    // The empty server number fell back to "1" for the caller too.
    EXPECT_EQ(profile.serverNumber, "1");

    const auto requests = web.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].to, "Anna");
    EXPECT_EQ(requests[1].to, "Bert");
    EXPECT_EQ(requests[0].subject, "Gr\xFC\xDF"
                                   "e");
    EXPECT_EQ(requests[1].message, "Hallo\r\n___________________________________\r\nGru\xDF");
}

// The send falls back to server "1" in memory only: the profile file is
// never written by a send.
TEST_F(SendActionTest, NeverWritesTheProfileFile) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    const std::string stored = "4711\r\ngeheim\r\n\r\n";
    {
        QFile file("qev_config.cfg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored.data(), static_cast<qint64>(stored.size()));
    }
    const QDateTime writtenAt = QFileInfo("qev_config.cfg").lastModified();
    profile = {"4711", "geheim", "", ""};

    MessageBoxWatcher boxes;
    Send("Anna");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("Nachricht erfolgreich versendet\nAn den Empfänger zugestellt."));
    EXPECT_EQ(profile.serverNumber, "1");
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

    MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
    const SendReport report = Send("Anna;unbekannt;Carl");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Servermeldung");
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Die Nachricht wurde an 2 von 3 Empfängern zugestellt.\n"
                                                   "Abgelehnt: unbekannt (Empfänger unbekannt)"));
    EXPECT_TRUE(boxes.seen()[0].details.contains("Carl: Nachricht erfolgreich versendet"));
    EXPECT_EQ(web.TakeRequests().size(), 3u);
    EXPECT_FALSE(report.allConfirmed);
    EXPECT_EQ(report.enterRecipients, Text("unbekannt;"));
}

// What the box and its details say of the one reply that ended a send.
TEST_F(SendActionTest, TheBoxTellsRepliesApartAndKeepsLinesShort) {
    const QString unknown = QStringLiteral("Unbekannter Fehler. Empfänger unbekannt ?");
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
        {"no reply at all",
         {{}, true},
         QStringLiteral(
             "Die Verbindung zum Server brach ab, bevor seine Antwort kam.\nOb der Empfänger, an den "
             "gerade gesendet wurde, die Nachricht bekommen hat, ist unbekannt."),
         "Anna: (keine Antwort)\n"},
        {"a line of a megabyte", {{ContentLengthReply("OK\r\n" + megabyte)}}, cut, "Anna: " + cut + "\n"},
        {"common error status",
         {{ContentLengthReply("Fehlt", "404 Not Found")}},
         QStringLiteral(
             "404 Not Found\nDer Server kennt das Mail-Skript nicht; prüfe die Servernummer im Profil."),
         "Anna: 404 Not Found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](int) { return c.reply; });
        SendTo(server.Port());
        MessageBoxWatcher boxes;
        QElapsedTimer clock;
        clock.start();
        Send("Anna");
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
    MessageBoxWatcher boxes;
    Send("Anna;Bert", "Betreff", Text(1'000'000, 'a'));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("Die Nachricht konnte nicht gesendet werden.\n"));
    EXPECT_TRUE(boxes.seen()[0].text.contains("zu lange")) << boxes.seen()[0].text.toStdString();
}

// The progress window while the send waits for Bert: its whole title, the
// labels that say whom the send is at, and the bar as a screen reader reads
// it.
TEST_F(SendActionTest, TheProgressWindowSaysWhomTheSendIsAt) {
    ScriptedHttpServer server([](int i) {
        return i == 1 ? TricklingReply(Success(), std::chrono::milliseconds(20)) : ScriptedReply{{Success()}};
    });
    SendTo(server.Port());
    QString title, label, recipient;
    bool modal = false;
    bool titleFits = false;
    QVariant barValue, barMinimum, barMaximum;
    QString barName;
    QChar cancelLetter;
    // Read once, well into the second or so that Bert's reply takes.
    QElapsedTimer sinceBertsRequest;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SendProgressDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || server.Requests().size() != 2 || !label.isEmpty())
            return;
        if (!sinceBertsRequest.isValid())
            sinceBertsRequest.start();
        if (sinceBertsRequest.elapsed() < 300)
            return;
        title = dialog->windowTitle();
        modal = dialog->isModal();
        label = test::Find<QLabel>(dialog, "progressLabel")->text();
        recipient = test::Find<QLabel>(dialog, "progressRecipientLabel")->text();
        // Even in the bold font many window managers give titles, with room
        // for the title bar's buttons.
        QFont bold = dialog->font();
        bold.setBold(true);
        titleFits = dialog->width() >=
                    QFontMetrics(bold).horizontalAdvance(title) + 3 * dialog->fontMetrics().height();
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(test::Find<QProgressBar>(dialog, "progressBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->valueInterface(), nullptr);
        barName = bar->text(QAccessible::Name);
        barValue = bar->valueInterface()->currentValue();
        barMinimum = bar->valueInterface()->minimumValue();
        barMaximum = bar->valueInterface()->maximumValue();
        cancelLetter = test::MnemonicOf(test::Find<QPushButton>(dialog, "cancelSendButton")->text());
    });
    look.start(10);
    MessageBoxWatcher boxes;
    EXPECT_TRUE(Send("Anna;Bert;Carl").allConfirmed);
    EXPECT_EQ(title, "Nachricht wird gesendet");
    EXPECT_TRUE(titleFits);
    EXPECT_TRUE(modal);
    EXPECT_EQ(label, QStringLiteral("Sende an Empfänger 2 von 3"));
    EXPECT_EQ(recipient, "Bert");
    EXPECT_EQ(barName, "Fortschritt");
    EXPECT_EQ(barValue, QVariant(2));
    EXPECT_EQ(barMinimum, QVariant(0));
    EXPECT_EQ(barMaximum, QVariant(3));
    EXPECT_EQ(cancelLetter, QLatin1Char('a')); // Alt+A: "Abbrechen"
}

// Until the first request is about to go out, the window says it connects:
// here for the whole send, as a list past the limit only asks whether the
// server is there, and this one never answers the TLS handshake.
TEST_F(SendActionTest, TheProgressWindowSaysItConnectsUntilTheFirstRequest) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
    SendTo(server.Port());
    mailServer.scheme = Scheme::Https;
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred += QString("x%1;").arg(i);
    QString label, recipient;
    SendStopper stopper([&] { return server.Connections() >= 1; },
                        [&](SendProgressDialog& dialog) {
                            label = test::Find<QLabel>(&dialog, "progressLabel")->text();
                            recipient = test::Find<QLabel>(&dialog, "progressRecipientLabel")->text();
                            SendStopper::PressAbbrechen(dialog);
                        });
    MessageBoxWatcher boxes;
    Send(hundred);
    ASSERT_TRUE(stopper.Stopped());
    EXPECT_LT(stopper.StopToEnd(), 1000);
    EXPECT_EQ(label, "Verbinde mit dem Server...");
    EXPECT_EQ(recipient, "");
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("Senden abgebrochen.")) << boxes.seen()[0].text.toStdString();
}

// "Abbrechen", Escape and the close box all stop a send within a second,
// wherever it waits: for the connection to be made (a TLS handshake the
// server never answers) or for a reply that trickles in. The window stays
// until the send has ended. A recipient in flight is listed as unknown, no
// one after it gets a request, and the box counts the confirmed ones.
TEST_F(SendActionTest, AStopEndsTheSendWithinASecondInEveryPhase) {
    const struct {
        const char* name;
        SendStopper::Way way;
    } ways[] = {
        {"Abbrechen", SendStopper::PressAbbrechen},
        {"Escape", [](SendProgressDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box",
         [](SendProgressDialog& dialog) {
             test::RequestClose(&dialog);
             EXPECT_TRUE(dialog.isVisible()) << "the close box closed the window before the send ended";
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        {
            SCOPED_TRACE("waiting for a reply");
            delivered = {}; // each phase sends anew
            ScriptedHttpServer server([&](int i) {
                // Some 5 s for Bert's reply, far longer than the stop may take.
                return i == 1 ? TricklingReply(Success(), std::chrono::milliseconds(100))
                              : ScriptedReply{{Success()}};
            });
            SendTo(server.Port());
            // However long the send took to get going, once Bert's request
            // has arrived.
            SendStopper stopper([&] { return server.Requests().size() == 2; }, way.way);
            MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
            const SendReport report = Send("Anna;Bert;Carl");
            ASSERT_TRUE(stopper.Stopped()) << "the progress window was never there";
            ASSERT_GE(stopper.StopToEnd(), 0);
            EXPECT_LT(stopper.StopToEnd(), 1000);
            ASSERT_EQ(boxes.seen().size(), 1u);
            const test::SeenMessageBox& box = boxes.seen()[0];
            EXPECT_EQ(box.title, "Servermeldung");
            EXPECT_TRUE(box.text.startsWith("Senden abgebrochen.")) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains("1 von 3")) << box.text.toStdString();
            EXPECT_TRUE(box.details.contains("Anna: Nachricht erfolgreich versendet"));
            EXPECT_TRUE(box.details.contains("Bert: Zustellung unbekannt (abgebrochen)"))
                << box.details.toStdString();
            EXPECT_FALSE(box.details.contains("Carl"));
            EXPECT_EQ(server.Requests().size(), 2u);
            EXPECT_EQ(report.enterRecipients, Text("Carl;"));
        }
        {
            SCOPED_TRACE("connecting");
            delivered = {};
            ScriptedHttpServer server([](int) { return ScriptedReply{{Success()}}; });
            SendTo(server.Port());
            mailServer.scheme = Scheme::Https;
            SendStopper stopper([&] { return server.Connections() >= 1; }, way.way);
            MessageBoxWatcher boxes(QStringLiteral("Rest eintragen"));
            const SendReport report = Send("Anna;Bert");
            ASSERT_TRUE(stopper.Stopped()) << "the progress window was never there";
            ASSERT_GE(stopper.StopToEnd(), 0);
            EXPECT_LT(stopper.StopToEnd(), 1000);
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_TRUE(boxes.seen()[0].text.startsWith("Senden abgebrochen."))
                << boxes.seen()[0].text.toStdString();
            EXPECT_EQ(boxes.seen()[0].buttons, QStringList{"OK"});
            EXPECT_TRUE(server.Requests().empty());
            EXPECT_FALSE(report.enterRecipients);
        }
    }
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == widget_)
            ++paints;
        return false;
    }

  private:
    QWidget* widget_;
};

// The worker does the waiting: while a slow server takes its time over
// every reply, the window's own loop runs on, its timers firing on time and
// its windows painted.
TEST_F(SendActionTest, TheWindowsStayResponsiveDuringASlowSend) {
    ScriptedHttpServer server([](int) {
        const std::string success = Success();
        return ScriptedReply{
            {success.substr(0, 10), success.substr(10)}, false, std::chrono::milliseconds(400)};
    });
    SendTo(server.Port());

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    int paintsWhileSending = 0;
    PaintCounter paints(&window);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const bool sending = qobject_cast<SendProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
        if (!sending) {
            sinceTick.invalidate();
            return;
        }
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.start();
        if (++ticks % 10 == 0) {
            // As when another window uncovers it.
            paintsWhileSending = paints.paints;
            window.update();
        }
    });
    ticker.start(10);
    MessageBoxWatcher boxes;
    const int paintsBefore = paints.paints;
    EXPECT_TRUE(Send("Anna;Bert;Carl").allConfirmed);
    ticker.stop();

    EXPECT_GE(ticks, 60) << "the send took less time than the test needs";
    EXPECT_LE(longestGap, 50);
    EXPECT_GT(paintsWhileSending, paintsBefore);
}

// On a fast server the progress labels are not repainted for every
// recipient, only some 30 times a second; when the send waits, they show the
// recipient it waits for.
TEST_F(SendActionTest, ProgressRepaintsAtMostThirtyTimesASecond) {
    const std::string success = Success();
    ScriptedHttpServer server([&](int i) {
        if (i != 59)
            return ScriptedReply{{success}};
        // Long enough that a loaded machine still looks in during the wait.
        return ScriptedReply{
            {success.substr(0, 10), success.substr(10)}, false, std::chrono::milliseconds(1000)};
    });
    SendTo(server.Port());
    QString recipients;
    for (int i = 1; i <= 80; ++i)
        recipients += QString("S%1;").arg(i);

    QString labelWhileWaiting, recipientWhileWaiting;
    std::unique_ptr<PaintCounter> counter;
    // Read once, halfway through the wait for the 60th reply.
    QElapsedTimer sinceSixtieth;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SendProgressDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        auto* label = dialog->findChild<QLabel*>("progressLabel");
        if (!counter)
            counter = std::make_unique<PaintCounter>(label);
        if (server.Requests().size() != 60 || !labelWhileWaiting.isEmpty())
            return;
        if (!sinceSixtieth.isValid())
            sinceSixtieth.start();
        if (sinceSixtieth.elapsed() >= 150) {
            labelWhileWaiting = label->text();
            recipientWhileWaiting = dialog->findChild<QLabel*>("progressRecipientLabel")->text();
        }
    });
    watcher.start(10);
    MessageBoxWatcher boxes;
    QElapsedTimer clock;
    clock.start();
    Send(recipients);
    const qint64 took = clock.elapsed();
    watcher.stop();

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("Nachricht erfolgreich versendet\nAn alle 80 Empfänger zugestellt."));
    EXPECT_EQ(labelWhileWaiting, QStringLiteral("Sende an Empfänger 60 von 80"));
    EXPECT_EQ(recipientWhileWaiting, "S60");
    ASSERT_TRUE(counter);
    EXPECT_GT(counter->paints, 0);
    EXPECT_LE(counter->paints, took / 33 + 8) << "in " << took << " ms";
}

} // namespace
} // namespace morvane
