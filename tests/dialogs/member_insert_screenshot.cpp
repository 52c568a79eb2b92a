// Takes the README's picture of "Mitglieder einfügen": the member list of a
// tribe page pasted in, through the real dialogs and real key presses.
//
//   QT_QPA_PLATFORM=offscreen build/tests/dialogs/member_insert_screenshot docs/member-insert.png

#include "dialogs/mail_group_dialog.h"
#include "dialogs/member_insert_dialog.h"
#include "picture_tool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

using namespace morvane;

constexpr const char* kAddressBook = "Falke\r\nW\xF6lfe\r\nStammesf\xFChrer\r\n"
                                     "Aquila\r\nW\xF6lfe\r\n\r\n"
                                     "bo\r\nB\xE4ren\r\nH\xE4ndler\r\n";

// As a browser copies the tribe page's table: rank, name, points, villages.
constexpr const char* kTribePage = "Rang\tName\tPunkte\tD\xC3\xB6rfer\n"
                                   "1\tFalke\t48.211\t12\n"
                                   "2\tHorst Sturmschwinge\t41.907\t11\n"
                                   "3\tBj\xC3\xB6rn Eisenfaust\t38.455\t9\n"
                                   "4\tAquila\t30.102\t8\n"
                                   "5\tKr\xC3\xA4hennest\t27.690\t7\n"
                                   "6\tLuna \xE2\x98\xBE\t21.004\t6\n"
                                   "7\tWolfsmilch\t18.733\t5\n"
                                   "8\tSteinhauer\t12.020\t4\n"
                                   "9\tHorst Sturmschwinge\t9.870\t3\n";

} // namespace

int main(int argc, char** argv) {
    return pictures::RunPictureTool(
        argc, argv, "member_insert_screenshot", kAddressBook, [](const QString& picture) {
            bool saved = false;
            pictures::WhenShown<MailGroupDialog>([&saved, &picture](MailGroupDialog* groups) {
                pictures::WhenShown<MemberInsertDialog>(
                    [&saved, &picture, groups](MemberInsertDialog* members) {
                        QGuiApplication::clipboard()->setText(QString::fromUtf8(kTribePage));
                        auto* list = members->findChild<QPlainTextEdit*>(QStringLiteral("memberList"));
                        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
                        QLineEdit* tribe =
                            members->findChild<QComboBox*>(QStringLiteral("tribeField"))->lineEdit();
                        tribe->selectAll();
                        // Each letter as a key press with its text, as an input method gives "ö".
                        for (const QChar letter : QString::fromUtf8("Wölfe")) {
                            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
                            QApplication::sendEvent(tribe, &press);
                        }
                        list->setFocus();
                        // Painted with the names read before the picture.
                        QTimer::singleShot(50, members, [&saved, &picture, members, groups] {
                            saved = members->grab().save(picture);
                            members->reject();
                            QTimer::singleShot(0, groups, [groups] { groups->done(0); });
                        });
                    });
                groups->findChild<QAbstractButton*>(QStringLiteral("insertMembersButton"))->click();
            });
            QByteArray geometry;
            RunMailGroupDialog(nullptr, geometry);
            return saved;
        });
}
