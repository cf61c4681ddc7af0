/*
 * Orders two Windows-1252 strings by a locale's collation, folding the collator's result to -1, 0
 * or 1; strings differing only in letter case compare equal.
 */
#include "desktop/QtCollator.h"

#include "desktop/platform/QtText.h"

namespace quillon {

QtCollator::QtCollator() : QtCollator(QLocale::system()) {}

QtCollator::QtCollator(const QLocale &locale) : collator_(locale) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

int QtCollator::Compare(std::string_view a, std::string_view b) const {
    const int result = collator_.compare(FromCp1252(a), FromCp1252(b));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace quillon
