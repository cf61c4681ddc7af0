// The listing's bold words and its remark, read back out of the HTML the
// markup makes of a line, at the task line's own offsets, as
// "start-end keyword; " and "start-end remark; " in the order they stand:
// what editors and the desktop must mark to show what the listing will.
#pragma once

#include "core/keywords/KeywordList.h"
#include "core/page/LineMarkup.h"

#include <string>
#include <string_view>

namespace quillon::test {

inline std::string ListingSpans(std::string_view line, const KeywordList &keywords) {
    const std::string html = MarkupLine(line, keywords);
    std::string out;
    std::size_t at = 0; // the offset in the task line
    std::size_t keywordStart = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, kKeywordOpening.size(), kKeywordOpening) == 0) {
            keywordStart = at;
            i += kKeywordOpening.size();
        } else if (html.compare(i, kKeywordClosing.size(), kKeywordClosing) == 0) {
            out += std::to_string(keywordStart) + "-" + std::to_string(at) + " keyword; ";
            i += kKeywordClosing.size();
        } else if (html.compare(i, kRemarkOpening.size(), kRemarkOpening) == 0) {
            // The fill stands before the remark: its place is the apostrophe's.
            const std::size_t remark = line.find('\'');
            out += std::to_string(remark) + "-" + std::to_string(line.size()) + " remark; ";
            break;
        } else {
            // An entity stands for one byte of the line.
            i = html[i] == '&' ? html.find(';', i) + 1 : i + 1;
            ++at;
        }
    }
    return out;
}

} // namespace quillon::test
