// Takes the README's pictures of the main window, the sender profile, the mail
// groups, the entry editor, the nickname completion and the preview,
// through the real program and real clicks, into the folder given:
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/readme_screenshots docs
//
// writes main-window.png, profile-dialog.png, mail-group-dialog.png,
// entry-editor.png, completion-popup.png and message-preview.png there.
#include "app/icons/icon_data.h"
#include "app/main_window.h"
#include "app/program.h"
#include "gui_test.h"
#include "widgets/application_setup.h"
#include "widgets/line_field.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

using namespace morvane;

// Three CRLF-ended lines per entry. One with nothing on its third line keeps that line empty, as
// dora does, so that the next entry still starts at a multiple of three. The umlauts are single
// bytes, not UTF-8.
constexpr const char* kAddressBook = "anna\r\nWolf\r\nStammesf\xFChrerin\r\n"
                                     "bo\r\nB\xE4r\r\nH\xE4ndler, antwortet schnell\r\n"
                                     "cy\r\nFuchs\r\ntrifft sich dienstags\r\n"
                                     "dora\r\nWolf\r\n\r\n"
                                     "Berta\r\nAdler\r\nneu im Stamm\r\n"
                                     "Bertram\r\nWolf\r\nSp\xE4hposten Nord\r\n"
                                     "bert\r\nAdler\r\n\r\n"
                                     "Ida\r\nB\xE4r\r\nkommt abends\r\n";
// User id, password and server number take a line each; the rest is the signature. The literal is
// split after \xDF because the following "e" is a hex digit and would be read as part of the
// escape.
constexpr const char* kProfile = "4711\r\ngeheim\r\n3\r\nGr\xFC\xDF"
                                 "e vom [b]Wolfsrudel[/b]";
constexpr const char* kTribeMail = "Hallo zusammen,\r\n\r\n[b]am Freitag um 20 Uhr[/b] greifen wir das Dorf "
                                   "hinter dem gro\xDF"
                                   "en Wald an. :-)\r\n"
                                   "[quote]Sp\xE4her: [i]300 Reiter[/i] und [u]viele[/u] Bogensch\xFC"
                                   "tzen an der Grenze.[/quote]\r\n"
                                   "Wer keine Zeit hat, meldet sich bis Donnerstag bei mir ;-)";

QString folder;
// Counts only pictures that reached the disk; the exit code of main() depends on it.
int written = 0;

// A failure is printed and left uncounted, and the run goes on to the next picture.
void Keep(const QPixmap& picture, const char* name) {
    const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(name));
    const bool saved = !picture.isNull() && picture.save(path);
    written += saved ? 1 : 0;
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    std::fflush(stdout);
}

void Save(QWidget* window, const char* name) {
    // A null window becomes a null pixmap, which Keep() reports as not written.
    Keep(window ? window->grab() : QPixmap(), name);
}

// Runs `step` on the next modal dialog that is not `besides`.
void WhenAnotherDialog(QDialog* besides, std::function<void(QDialog*)> step) {
    test::WhenShown<QDialog>([besides, step](QDialog* dialog) {
        // `besides` can still be the dialog found, so the search starts anew after 20 ms. Both
        // values are captured by copy because the timer fires after this call has returned.
        if (dialog == besides)
            QTimer::singleShot(20, [besides, step] { WhenAnotherDialog(besides, step); });
        else
            step(dialog);
    });
}

QAbstractButton* ButtonOf(QWidget* root, const QString& text) {
    // The mnemonic mark is taken from a copy of the text, so "&Neuer Name" matches "Neuer Name"
    // and the button keeps its own. The first match wins; without one the caller gets null.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_screenshots folder\n");
        return 2;
    }
    // Has to come before QApplication, which picks its platform when constructed. A platform set
    // by the caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program sets it up: German texts on Qt's own buttons.
    SetUpApplication(ProgramIconData());
    // Made absolute before the current folder changes; a relative "docs" would otherwise end up in
    // the scratch folder and be deleted with it.
    folder = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()))
        return 1;
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete before the program starts. Binary mode keeps each \r\n as it is on every platform.
    std::ofstream("mailgroup.cfg", std::ios::binary) << kAddressBook;
    std::ofstream("qev_config.cfg", std::ios::binary) << kProfile;

    Program program;
    program.start();
    MainWindow& window = *program.mainWindow();
    window.setRecipients("anna;bo;cy");
    window.setSubjectAndMessage(
        "Treffen am Freitag",
        "Hallo zusammen!\r\n\r\nAm Freitag um 20 Uhr treffen wir uns am Dorfplatz. :-)");
    window.countRecipients();

    // Runs once exec() below has started the event loop.
    QTimer::singleShot(0, [&] {
        Save(&window, "main-window.png");
        test::WhenShown<QDialog>([](QDialog* dialog) {
            Save(dialog, "profile-dialog.png");
            dialog->reject();
        });
        // The step above has to be waiting already, because the dialog runs inside this call and
        // is closed by that step.
        window.senderProfileAction()->trigger();

        test::WhenShown<QDialog>([](QDialog* groups) {
            Save(groups, "mail-group-dialog.png");
            // The editor opens over the dialog; the dialog ends once the
            // editor is gone again.
            WhenAnotherDialog(groups, [groups](QDialog* editor) {
                Save(editor, "entry-editor.png");
                editor->reject();
                test::RunLater([groups] { groups->reject(); });
            });
            // If the button is not found, the dialog is closed so that the run can go on;
            // entry-editor.png is then missing and the count stays below six.
            if (QAbstractButton* add = ButtonOf(groups, QStringLiteral("Neuer Name")))
                add->click();
            else
                groups->reject();
        });
        window.manageRecipientsAction()->trigger();

        window.setRecipients("anna;");
        auto* recipients = window.findChild<QWidget*>(QStringLiteral("recipientField"));
        recipients->setFocus();
        // "anna;" is a finished name, so these keys begin the next one. Berta, Bertram and bert
        // match "be"; bo does not.
        QTest::keyClicks(recipients, QStringLiteral("be"));
        // The popup is a window of its own: the picture is of the screen
        // around the main window, so that both show.
        QTimer::singleShot(500, [&window] {
            // geometry() is in screen coordinates and leaves out the window frame, so it cuts the
            // window's content out of the whole screen.
            Keep(QGuiApplication::primaryScreen()->grabWindow(0).copy(window.geometry()),
                 "completion-popup.png");
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            // The preview beside the message, with the profile's signature.
            window.resize(900, 520);
            window.setRecipients("anna;bo;cy;dora");
            window.setSubjectAndMessage("Angriff am Freitag", kTribeMail);
            window.countRecipients();
            window.previewAction()->setChecked(true);
            QTimer::singleShot(200, [&window] {
                Save(&window, "message-preview.png");
                window.previewAction()->setChecked(false);
                window.clearCompose();
                // Closing the last window ends exec(), and main() goes on.
                window.close();
            });
        });
    });
    QApplication::exec();
    // Leaves the scratch folder before its destructor removes it, since some platforms refuse to
    // delete the current folder.
    QDir::setCurrent(QDir::tempPath());
    return written == 6 ? 0 : 1;
}
