// Takes the README's picture of the mail group dialog sorted by "Stamm" with a
// whole tribe selected, through the real program and real clicks.
//
//   QT_QPA_PLATFORM=offscreen build/tests/dialogs/mail_group_screenshot docs/mail-group-sorted-selection.png

#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/mail_group_dialog.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"
#include "tests/gui/window_idle.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

using namespace morvane;

constexpr const char* kAddressBook = "anna\r\nWolf\r\nStammesf\xFChrerin\r\n"
                                     "bo\r\nB\xE4r\r\nH\xE4ndler, antwortet schnell\r\n"
                                     "cy\r\nFuchs\r\ntrifft sich dienstags\r\n"
                                     "dora\r\nwolf\r\n\r\n"
                                     "\xC4nne\r\nAdler\r\nneu im Stamm\r\n"
                                     "Zoltan\r\nWolf\r\nSp\xE4hposten Nord\r\n"
                                     "bert\r\nAdler\r\n\r\n"
                                     "Ida\r\nB\xE4r\r\nkommt abends\r\n";

QPoint RowCentre(QTreeView* table, int row) {
    return table->visualRect(table->model()->index(row, 0)).center();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mail_group_screenshot picture.png\n");
        return 2;
    }
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    std::ofstream("mailgroup.cfg", std::ios::binary) << kAddressBook;

    Program program;
    if (!StartProgram(program))
        return 1;
    bool saved = false;
    test::WhenWindowIdle(kMailGroupDialog, [&] {
        auto* table = static_cast<QTreeView*>(ControlWidget(kGroupTable));
        QHeaderView* header = table->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(kTribeColumn) + 20, header->height() / 2));
        // The "Wolf" tribe, from its first row to its last.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, RowCentre(table, 5));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(table, 7));
        table->setFocus();
        test::WhenWindowIdle(kMailGroupDialog, [&] {
            saved = WindowWidget(kMailGroupDialog)->grab().save(picture);
            static_cast<QAbstractButton*>(ControlWidget(kMailGroupCancelButton))->click();
        });
    });
    HandleMainEvent(program, {EventKind::Command, kMainWindow, kManageRecipientsCommand, EventSubtype::None});
    ShutdownProgram();
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}
