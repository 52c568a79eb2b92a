// Takes the README's picture of a grown main window whose message wraps its
// lines and shows a misspelt word underlined, through the real program and
// the system's German dictionary.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/writing_screenshot docs/writing.png

#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

using namespace morvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: writing_screenshot picture.png\n");
        return 2;
    }
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    Program program;
    if (!StartProgram(program) || !WaitForSpellDictionary()) {
        std::fprintf(stderr, "no main window or no German dictionary (hunspell-de-de)\n");
        return 1;
    }
    QWidget* window = WindowWidget(kMainWindow);
    window->resize(760, 540);
    SetText(kRecipientField, "anna;bert;carl;dora");
    SetText(kSubjectField, "Angriff am Freitag");
    SetText(kMessageArea, "Hallo zusammen,\r\n\r\n"
                          "am Freitag um 20 Uhr greifen wir gemeinsam das Dorf hinter dem gro\xDF"
                          "en Wald an. Bitte schickt eure Trupen rechtzeitig los und gebt im Forum "
                          "Bescheid, wer dabei ist. Wer keine Zeit hat, meldet sich bitte bis "
                          "Donnerstagabend bei mir.\r\n\r\n"
                          "Viele Gr\xFC\xDF"
                          "e\r\nEuer Stammesf\xFChrer :-)");
    ApplySendButtonRule();
    FinishIdleSpellChecking();
    QApplication::processEvents();
    // Positions count the widget's characters, one per line break.
    const QString shown = qobject_cast<QPlainTextEdit*>(ControlWidget(kMessageArea))->toPlainText();
    for (const auto& [start, length] : MisspeltRanges(kMessageArea))
        std::printf("underlined: %s\n", qPrintable(shown.mid(start, length)));
    const bool saved = window->grab().save(picture);
    ShutdownProgram();
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
