#include "dialogs/dialog_geometry.h"

#include <QDialog>

namespace morvane {

void RestoreDialogGeometry(QDialog& dialog, const QByteArray& geometry, QSize firstSize) {
    const QSize restored = dialog.restoreGeometry(geometry) ? dialog.size() : firstSize;
    dialog.resize(restored.expandedTo(dialog.minimumSizeHint()));
    // restoreGeometry() moved it; without this QDialog would open it there
    // rather than over its parent.
    dialog.setAttribute(Qt::WA_Moved, false);
}

QByteArray DialogGeometryOfSize(QSize size) {
    if (size.width() < 1 || size.height() < 1)
        return {};
    QWidget stand;
    stand.resize(size);
    return stand.saveGeometry();
}

} // namespace morvane
