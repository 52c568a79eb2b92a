/*
 * Fills only the Qt half of the key, which compare then uses.
 */
#include "platform/german_collation.h"

namespace morvane {

GermanSortKey GermanCollation::key(const QString& text) const {
    GermanSortKey key;
    key.qt_ = collator_.sortKey(text);
    return key;
}

} // namespace morvane
