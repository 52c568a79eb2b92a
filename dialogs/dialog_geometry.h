// The geometry a resizable dialog opens with and gives back, for the caller
// to keep (saveGeometry()/restoreGeometry()).
#pragma once

#include <QByteArray>
#include <QSize>

class QDialog;

namespace morvane {

// Gives the dialog the size `geometry` holds, or `firstSize` when
// `geometry` is empty or not one, never below its smallest size. It still
// opens centred over the window it belongs to, as it always did.
void RestoreDialogGeometry(QDialog& dialog, const QByteArray& geometry, QSize firstSize = {});

// A geometry that gives a dialog `size`; empty when a side is 0 (not known).
QByteArray DialogGeometryOfSize(QSize size);

} // namespace morvane
