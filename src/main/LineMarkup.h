// One task line as one line of HTML for the listing's preformatted block:
// keywords in bold, the remark in italics and colour, the code part filled
// with blanks to a fixed width. Linear in the line's length.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class KeywordList;

inline constexpr std::string_view kRemarkOpening = "<i><FONT COLOR=\"#000099\">";
inline constexpr std::string_view kRemarkClosing = "</FONT></i>";
inline constexpr std::string_view kKeywordOpening = "<B>";
inline constexpr std::string_view kKeywordClosing = "</B>";
// The code part is filled until it and the remark's HTML reach this length.
inline constexpr std::size_t kFillWidth = 75;

// Appends text to out with "&", "<" and ">" written as entities; a double
// quote stays as it is (listing text sits outside any attribute).
void AppendListingText(std::string &out, std::string_view text);

// The marked-up line. Words, strings and keywords are found on the task's own
// characters; the fill counts the HTML text, entities included.
std::string MarkupLine(std::string_view line, const KeywordList &keywords);

// The same, written into scratch (which only ever grows): a caller that
// marks up many lines keeps one buffer and allocates nothing per line. The
// result stays valid until scratch is used again.
std::string_view MarkupLineInto(std::string &scratch, std::string_view line,
                                const KeywordList &keywords);

} // namespace quillon
