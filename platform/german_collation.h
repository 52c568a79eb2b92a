// German order of texts, case ignored, as the mail groups sort by it: a
// collator and the sort keys it makes for sorting many texts at once.
//
// On Linux these are Qt's own (ICU's). On Windows the keys are made here
// with LCMapStringEx: Qt 6.4's QCollatorSortKey there holds the key in a
// string twice its size, leaves the second half uninitialised and compares
// it too, so texts equal but for case ("Wolf", "wolf") came out in an order
// of chance instead of keeping theirs.
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <optional>

namespace morvane {

class GermanSortKey {
  public:
    // Negative, zero or positive as this key's text comes before, with or
    // after the other's.
    int compare(const GermanSortKey& other) const;

  private:
    friend class GermanCollation;
    std::optional<QCollatorSortKey> qt_; // Linux
    QByteArray bytes_;                   // Windows
};

class GermanCollation {
  public:
    GermanCollation();

    // Negative, zero or positive as `a` comes before, with or after `b`.
    int compare(const QString& a, const QString& b) const;

    // A key that compares as its text does.
    GermanSortKey key(const QString& text) const;

  private:
    QCollator collator_;
};

} // namespace morvane
