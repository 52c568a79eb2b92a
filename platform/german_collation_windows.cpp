#include "platform/german_collation.h"

#include <windows.h>

namespace morvane {

// The flags Qt's collator gives CompareStringEx for German, case ignored;
// the key is exactly as long as the system says.
GermanSortKey GermanCollation::key(const QString& text) const {
    GermanSortKey key;
    const auto* chars = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = LCMapStringEx(L"de-DE", kFlags, chars, length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        return key;
    key.bytes_.resize(size);
    const int made = LCMapStringEx(L"de-DE", kFlags, chars, length,
                                   reinterpret_cast<wchar_t*>(key.bytes_.data()), size, nullptr, nullptr, 0);
    key.bytes_.resize(made > 0 ? made : 0);
    return key;
}

} // namespace morvane
