#include "dialogs/tribe_field.h"

#include "widgets/line_field.h"
#include "widgets/widget_text.h"

namespace morvane {

TribeField::TribeField(const QStringList& tribes, const QString& text, const QString& accessibleName,
                       QWidget* parent)
    : QComboBox(parent), field_(new LineField(this)) {
    setEditable(true);
    // The field keeps the program's rules: one line, whatever is pasted.
    setLineEdit(field_);
    setObjectName(QStringLiteral("tribeField"));
    field_->setAccessibleName(accessibleName);
    // What is typed is a tribe of this row only, never a new entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    addItems(tribes);
    // Adding items chose the first; the row's own tribe is what it starts with.
    setCurrentIndex(-1);
    setEditText(text);
}

Text TribeField::tribe() const {
    return FieldText(*field_);
}

} // namespace morvane
