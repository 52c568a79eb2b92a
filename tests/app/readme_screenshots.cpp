// Takes the README's pictures of the main window, the sender profile, the mail
// groups, the entry editor and the nickname completion, through the real
// program and real clicks, into the folder given:
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/readme_screenshots docs
//
// writes main-window.png, profile-dialog.png, mail-group-dialog.png,
// entry-editor.png and completion-popup.png there.

#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"
#include "tests/gui/window_idle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>

namespace {

using namespace morvane;

constexpr const char* kAddressBook = "anna\r\nWolf\r\nStammesf\xFChrerin\r\n"
                                     "bo\r\nB\xE4r\r\nH\xE4ndler, antwortet schnell\r\n"
                                     "cy\r\nFuchs\r\ntrifft sich dienstags\r\n"
                                     "dora\r\nWolf\r\n\r\n"
                                     "Berta\r\nAdler\r\nneu im Stamm\r\n"
                                     "Bertram\r\nWolf\r\nSp\xE4hposten Nord\r\n"
                                     "bert\r\nAdler\r\n\r\n"
                                     "Ida\r\nB\xE4r\r\nkommt abends\r\n";
constexpr const char* kProfile = "4711\r\ngeheim\r\n3\r\nGr\xFC\xDF"
                                 "e vom Wolfsrudel";

QString folder;
int written = 0;

void Save(QWidget* window, const char* name) {
    const QString path = QDir(folder).absoluteFilePath(name);
    const bool saved = window && window->grab().save(path);
    written += saved ? 1 : 0;
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    std::fflush(stdout);
}

void Click(int control) {
    static_cast<QAbstractButton*>(ControlWidget(control))->click();
}

// The popup is a window of its own: the picture is of the screen around the
// main window, so that both show.
void SaveScreen(const char* name) {
    QWidget* window = WindowWidget(kMainWindow);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(folder).absoluteFilePath(name);
    const bool saved = screen.copy(window->geometry()).save(path);
    written += saved ? 1 : 0;
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    std::fflush(stdout);
}

void Command(Program& program, int command) {
    HandleMainEvent(program, {EventKind::Command, kMainWindow, command, EventSubtype::None});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_screenshots folder\n");
        return 2;
    }
    folder = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()))
        return 1;
    std::ofstream("mailgroup.cfg", std::ios::binary) << kAddressBook;
    std::ofstream("qev_config.cfg", std::ios::binary) << kProfile;

    Program program;
    if (!StartProgram(program))
        return 1;
    SetText(kRecipientField, "anna;bo;cy");
    SetText(kSubjectField, "Treffen am Freitag");
    SetText(kMessageArea, "Hallo zusammen!\r\n\r\nAm Freitag um 20 Uhr treffen wir uns am Dorfplatz. :-)");
    ApplySendButtonRule();

    test::WhenWindowIdle(kMainWindow, [&] {
        Save(WindowWidget(kMainWindow), "main-window.png");

        test::WhenWindowIdle(kProfileDialog, [] {
            Save(WindowWidget(kProfileDialog), "profile-dialog.png");
            Click(kProfileCancelButton);
        });
        Command(program, kSenderProfileCommand);

        test::WhenWindowIdle(kMailGroupDialog, [] {
            Save(WindowWidget(kMailGroupDialog), "mail-group-dialog.png");
            // The editor opens from the dialog's own loop; the dialog is
            // closed once the editor is gone again.
            test::WhenWindowIdle(kEntryEditorDialog, [] {
                Save(WindowWidget(kEntryEditorDialog), "entry-editor.png");
                Click(kEntryCancelButton);
                test::WhenWindowIdle(kMailGroupDialog, [] { Click(kMailGroupCancelButton); });
            });
            Click(kNewEntryButton);
        });
        Command(program, kManageRecipientsCommand);

        SetText(kRecipientField, "anna;");
        SetFocus(kRecipientField);
        QTest::keyClicks(ControlWidget(kRecipientField), "be");
        // The popup keeps the main window's queue busy; a moment is enough
        // for it to open and paint.
        QTimer::singleShot(500, [] {
            SaveScreen("completion-popup.png");
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            SetText(kRecipientField, "");
            SetText(kSubjectField, "");
            SetText(kMessageArea, "");
            WindowWidget(kMainWindow)->close();
        });
    });
    RunMainLoop(program);
    ShutdownProgram();
    QDir::setCurrent(QDir::tempPath());
    return written == 5 ? 0 : 1;
}
