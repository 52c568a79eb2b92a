// Takes the README's picture of the "Servermeldung" box with "Rest eintragen"
// after a send that stopped at the second of four recipients, through the real
// program and a loopback server of the tests.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/rest_box_screenshot docs/rest-box.png

#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace morvane;
using namespace morvane::test_support;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rest_box_screenshot picture.png\n");
        return 2;
    }
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    ScriptedHttpServer server([](int i) {
        return ScriptedReply{{ContentLengthReply(i == 0 ? "Nachricht erfolgreich versendet"
                                                        : "Der Empf\xE4nger bert ist unbekannt.")}};
    });

    Program program;
    if (!StartProgram(program))
        return 1;
    program.server = LoopbackMailServer(server.Port());
    program.profile = {"4711", "geheim", "1", ""};
    SetText(kRecipientField, "anna;bert;carl;dora");
    SetText(kSubjectField, "Treffen am Freitag");
    SetText(kMessageArea, "Hallo zusammen!");

    bool saved = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watcher.stop();
        saved = box->grab().save(picture);
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(50);
    HandleMainEvent(program, {EventKind::Control, kMainWindow, kSendButton, EventSubtype::Clicked});
    ShutdownProgram();
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
