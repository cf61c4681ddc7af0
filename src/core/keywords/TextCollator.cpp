/*
 * Orders two texts by their first differing byte after FoldCase; length decides only when one text
 * begins the other, so FOR comes before format, and for equals FOR.
 */
#include "core/keywords/TextCollator.h"

#include "core/keywords/KeywordList.h"

#include <algorithm>

namespace quillon {

int FoldingCollator::Compare(std::string_view a, std::string_view b) const {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace quillon
