/*
 * Compares texts directly through one German collator, or through keys made beforehand.
 */
#include "platform/german_collation.h"

namespace morvane {

int GermanSortKey::compare(const GermanSortKey& other) const {
    // Unless both keys hold a Qt key the bytes decide; two empty ones compare equal.
    if (qt_ && other.qt_)
        return qt_->compare(*other.qt_);
    return bytes_.compare(other.bytes_);
}

GermanCollation::GermanCollation() : collator_(QLocale(QLocale::German, QLocale::Germany)) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

int GermanCollation::compare(const QString& a, const QString& b) const {
    return collator_.compare(a, b);
}

} // namespace morvane
