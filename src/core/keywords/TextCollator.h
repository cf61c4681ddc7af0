// How the keyword editor compares two keywords for its sorted list: the
// user's locale decides the order, and letter case never counts. The desktop
// program asks the locale (QtCollator); the rules and their tests use the
// plain folding below, so nothing here needs the window library.
#pragma once

#include <string_view>

namespace quillon {

class TextCollator {
  public:
    virtual ~TextCollator() = default;
    // Negative when a comes before b, zero when they are equal without regard
    // to letter case, positive when a comes after b. Texts are Windows-1252.
    virtual int Compare(std::string_view a, std::string_view b) const = 0;
};

// Byte order after folding ASCII and Windows-1252 letters to upper case
// (the same folding as KeywordList's lookup).
class FoldingCollator : public TextCollator {
  public:
    int Compare(std::string_view a, std::string_view b) const override;
};

} // namespace quillon
