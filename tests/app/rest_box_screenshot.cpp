// Takes the README's picture of the "Servermeldung" box with "Rest eintragen"
// after a send that stopped at the second of four recipients, through the real
// program and a loopback server of the tests.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/rest_box_screenshot docs/rest-box.png
#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "app/program.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"
#include "widgets/application_setup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program sets it up: German texts on Qt's own buttons.
    SetUpApplication(ProgramIconData());
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    // anna gets it; bert and carl are refused, and two refusals in a row
    // stop the send before dora.
    ScriptedHttpServer server([](int i) {
        const char* replies[] = {"Nachricht erfolgreich versendet", "Der Empf\xE4nger bert ist unbekannt.",
                                 "Der Empf\xE4nger carl ist unbekannt."};
        return ScriptedReply{{ContentLengthReply(replies[i < 3 ? i : 2])}};
    });

    Program program(LoopbackMailServer(server.Port()));
    program.start();
    program.profile = {"4711", "geheim", "1", ""};
    MainWindow& window = *program.mainWindow();
    window.setRecipients("anna;bert;carl;dora");
    window.setSubjectAndMessage("Treffen am Freitag", "Hallo zusammen!");
    window.countRecipients();

    // The box comes at the end of the send, in a loop of its own: it is
    // taken and closed from there.
    bool saved = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        watcher.stop();
        saved = box->grab().save(picture);
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(50);
    QTimer::singleShot(0, [&window] {
        window.sendAction()->trigger();
        window.clearCompose();
        window.close();
    });
    QApplication::exec();
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
