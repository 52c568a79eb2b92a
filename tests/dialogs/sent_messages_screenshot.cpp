// Takes the README's picture of "Gesendete Nachrichten" with a message
// selected whose first send stopped at a refused recipient and whose
// follow-up, started from "Rest eintragen", reached the rest.
//
//   QT_QPA_PLATFORM=offscreen build/tests/dialogs/sent_messages_screenshot docs/sent-messages.png

#include "dialogs/sent_messages_dialog.h"
#include "storage/sent_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

using namespace morvane;
using O = RecipientOutcome;

// The first `delivered` names are delivered, the next one gets `stoppedAt`, and the rest are not
// sent. {"Zoltan", "bert"} with 1 and Unknown gives Zoltan delivered and bert unknown. When
// `delivered` equals the number of names, stoppedAt goes unused. `line` is kept only for a
// refusal.
std::vector<SentRecipient> Recipients(std::initializer_list<const char*> names, int delivered,
                                      O stoppedAt = O::NotSent, const char* line = "") {
    std::vector<SentRecipient> recipients;
    int i = 0;
    for (const char* name : names) {
        if (i < delivered)
            recipients.push_back({name, O::Delivered, ""});
        else if (i == delivered)
            recipients.push_back({name, stoppedAt, stoppedAt == O::Refused ? line : ""});
        else
            recipients.push_back({name, O::NotSent, ""});
        ++i;
    }
    return recipients;
}

// The record texts are Latin-1 bytes, so umlauts are written as escapes and not as UTF-8.
const char* const kSignature = "Bj\xF6rn, Stammesf\xFChrer der Nordmark";

// Writes into the current folder, so main has to switch to its temporary folder first. Stops at
// the first send that cannot be saved.
bool WriteLog() {
    // The literal is split after \xFC because the "c" that follows is a hex digit and would be
    // read as part of the escape.
    const char* const attack =
        "Alle Truppen bis 21 Uhr losschicken,\r\nAnkunft 23:30 Uhr. Nicht fr\xFCher!\r\n"
        "\r\nViel Gl\xFC"
        "ck!";
    const char* const noCrow = "Der Empf\xE4nger Kr\xE4he existiert nicht.";
    // Oldest first, as each send is appended in turn. The link's second text names the send it
    // follows: "4" names "3", which makes one row of the two.
    const struct {
        SentRecord record;
        SentLink link;
    } sends[] = {
        {{1767612600, "Treffen am Freitag",
          "Hallo zusammen,\r\nam Freitag um 20 Uhr treffen wir uns im Forum.", kSignature,
          Recipients({"anna", "bo", "cy", "dora", "Ida"}, 5)},
         {"1", ""}},
        {{1767699000, "Handel mit Holz", "Wer hat Holz gegen Lehm? Ich biete 2:1.", kSignature,
          Recipients({"Zoltan", "bert"}, 1, O::Unknown)},
         {"2", ""}},
        // Two refusals in a row ended the first send; "Rest eintragen" and a
        // name taken out started the second.
        {{1767785400,
          "Angriff auf Burg Eichenfels",
          attack,
          kSignature,
          {{"anna", O::Delivered, ""},
           {"bo", O::Delivered, ""},
           {"cy", O::Delivered, ""},
           {"Kr\xE4he", O::Refused, noCrow},
           {"Lurch", O::Refused, "Der Empf\xE4nger Lurch existiert nicht."},
           {"dora", O::NotSent, ""},
           {"Ida", O::NotSent, ""},
           {"bert", O::NotSent, ""}}},
         {"3", ""}},
        {{1767787500,
          "Angriff auf Burg Eichenfels",
          attack,
          kSignature,
          {{"dora", O::Delivered, ""},
           {"Ida", O::Delivered, ""},
           {"bert", O::Delivered, ""},
           {"Kr\xE4he", O::Refused, noCrow}}},
         {"4", "3"}},
        {{1767871800, "Rundbrief: neue Stammesregeln", "Bitte die neuen Regeln im Forum lesen.", kSignature,
          Recipients({"anna", "bo", "cy", "dora", "Ida", "Zoltan", "bert", "\xC4nne"}, 8)},
         {"5", ""}},
    };
    for (const auto& send : sends)
        if (!AppendToSentLog(send.record, send.link).saved.ok)
            return false;
    return true;
}

} // namespace

// Returns 2 for wrong arguments, 1 when the log or the picture cannot be written, and 0 once the
// picture is saved.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sent_messages_screenshot picture.png\n");
        return 2;
    }
    // Made absolute before the current folder changes; a relative path would otherwise lead into
    // the temporary folder, which is deleted at the end.
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    // The order matters: WriteLog runs only once the current folder is the temporary one, so it
    // cannot add to a log where the program was started.
    if (!folder.isValid() || !QDir::setCurrent(folder.path()) || !WriteLog())
        return 1;

    // Once the dialog waits for input: the follow-up's message selected, the
    // table focused as after the click, and the picture taken after the
    // selection has been painted.
    bool saved = false;
    // RunSentMessagesDialog blocks until the dialog ends, so the user's part is played by a timer
    // that fires inside the dialog's event loop.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the click, so that another tick cannot start the same steps again.
        user.stop();
        auto* table = dialog->findChild<QTreeView*>(QStringLiteral("messageTable"));
        // Row 1 is the message of sends "3" and "4"; the later "Rundbrief" stands above it in row
        // 0.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, 0)).center());
        table->setFocus();
        // `dialog` is captured by value because the outer lambda's local variable is gone when
        // this runs. As the timer's context it also cancels the call if the dialog is destroyed
        // first.
        QTimer::singleShot(0, dialog, [&, dialog] {
            saved = dialog->grab().save(picture);
            // Ends the dialog, whether or not the picture was saved, so that main can go on.
            dialog->findChild<QAbstractButton*>(QStringLiteral("closeButton"))->click();
        });
    });
    user.start();
    QByteArray geometry;
    RunSentMessagesDialog(nullptr, geometry, false);
    // Leaves the temporary folder before its destructor deletes it, since some systems refuse to
    // remove a current folder.
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
