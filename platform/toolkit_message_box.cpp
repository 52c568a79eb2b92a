#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QMessageBox>

namespace morvane {

// --- Message box -----------------------------------------------------------------

void ShowMessageBox(const Text& title, const Text& text, const Text& details) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, FromCp1252(title), FromCp1252(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (!details.empty())
        box.setDetailedText(FromCp1252(details));
    box.exec();
}

} // namespace morvane
