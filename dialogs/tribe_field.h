// A field for a row's tribe that offers the tribes already in the address
// book: typed freely, or taken from its list (Alt+Down opens it), and while
// typing completed with the one the letters so far begin with.
#pragma once

#include "text/text_operations.h"

#include <QComboBox>
#include <QStringList>

namespace morvane {

class LineField;

class TribeField : public QComboBox {
    Q_OBJECT

  public:
    // `tribes` as the widgets show them, in the order offered; the field
    // starts with `text`. The text field inside is named `accessibleName`
    // for screen readers, as the label names the whole.
    TribeField(const QStringList& tribes, const QString& text, const QString& accessibleName,
               QWidget* parent);

    LineField* field() const { return field_; }
    // The tribe as typed, untrimmed.
    Text tribe() const;

  private:
    LineField* field_;
};

} // namespace morvane
