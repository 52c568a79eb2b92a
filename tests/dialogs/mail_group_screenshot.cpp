// Takes the README's picture of the mail group dialog sorted by "Stamm" with a
// whole tribe selected, through real clicks.
//
//   QT_QPA_PLATFORM=offscreen build/tests/dialogs/mail_group_screenshot docs/mail-group-sorted-selection.png

#include "dialogs/mail_group_dialog.h"
#include "dialogs/mail_group_model.h"
#include "picture_tool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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
    return pictures::RunPictureTool(
        argc, argv, "mail_group_screenshot", kAddressBook, [](const QString& picture) {
            bool saved = false;
            pictures::WhenShown<MailGroupDialog>([&saved, &picture](MailGroupDialog* dialog) {
                auto* table = dialog->findChild<QTreeView*>(QStringLiteral("groupTable"));
                QHeaderView* header = table->header();
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(MailGroupModel::TribeColumn) + 20,
                                         header->height() / 2));
                // The "Wolf" tribe, from its first row to its last.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, RowCentre(table, 5));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(table, 7));
                table->setFocus();
                // Painted with the new order and selection before the picture.
                QTimer::singleShot(50, dialog, [&saved, &picture, dialog] {
                    saved = dialog->grab().save(picture);
                    // Sorting is a change: leave without saving it.
                    dialog->findChild<QAbstractButton*>(QStringLiteral("cancelButton"))->click();
                });
            });
            // "Abbruch" after the sort asks whether to save; the picture tool never does.
            QTimer discard;
            QObject::connect(&discard, &QTimer::timeout, [] {
                if (QWidget* box = QApplication::activeModalWidget();
                    box && !qobject_cast<MailGroupDialog*>(box))
                    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                        if (button->text() == QStringLiteral("Verwerfen"))
                            button->click();
            });
            discard.start(10);
            QByteArray geometry;
            RunMailGroupDialog(nullptr, geometry);
            return saved;
        });
}
