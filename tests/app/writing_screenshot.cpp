// Takes the README's picture of a grown main window whose message wraps its
// lines and shows a misspelt word underlined, through the real program and
// the system's German dictionary.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/writing_screenshot docs/writing.png
#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/spell_checking.h"
#include "widgets/application_setup.h"
#include "widgets/message_edit.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace morvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: writing_screenshot picture.png\n");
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

    Program program;
    program.start();
    MainWindow& window = *program.mainWindow();
    auto* spelling = window.findChild<SpellChecking*>();
    if (spelling == nullptr || !spelling->Checker().waitForDictionary()) {
        std::fprintf(stderr, "no German dictionary (hunspell-de-de)\n");
        return 1;
    }
    window.resize(760, 540);
    window.setRecipients("anna;bert;carl;dora");
    window.setSubjectAndMessage("Angriff am Freitag",
                                "Hallo zusammen,\r\n\r\n"
                                "am Freitag um 20 Uhr greifen wir gemeinsam das Dorf hinter dem gro\xDF"
                                "en Wald an. Bitte schickt eure Trupen rechtzeitig los und gebt im Forum "
                                "Bescheid, wer dabei ist. Wer keine Zeit hat, meldet sich bitte bis "
                                "Donnerstagabend bei mir.\r\n\r\n"
                                "Viele Gr\xFC\xDF"
                                "e\r\nEuer Stammesf\xFChrer :-)");
    window.countRecipients();
    auto* message = window.findChild<MessageEdit*>(QStringLiteral("messageEdit"));
    message->setFocus();

    // Once the window has been laid out at its new size: the words are
    // looked up and underlined, and the picture taken.
    bool saved = false;
    QTimer::singleShot(100, [&] {
        spelling->Checker().finishIdleWork();
        QTimer::singleShot(100, [&] {
            // Positions count the widget's characters, one per line break.
            const QString shown = message->toPlainText();
            for (const auto& [start, length] : spelling->Checker().misspeltRanges(message))
                std::printf("underlined: %s\n", qPrintable(shown.mid(start, length)));
            saved = window.grab().save(picture);
            window.clearCompose();
            window.close();
        });
    });
    QApplication::exec();
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
