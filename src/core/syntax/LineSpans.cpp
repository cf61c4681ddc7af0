/*
 * Cuts one task line into marked spans in a single left-to-right pass. The remark's start and the
 * label are found first, the scan then covers just the code before the remark, and the remark is
 * added last, which keeps the spans in order.
 */
#include "core/syntax/LineSpans.h"

#include "core/keywords/KeywordList.h"
#include "core/page/ListingMarks.h"

namespace quillon {

bool StartsWord(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == '$';
}

std::string_view SpanKindName(SpanKind kind) {
    switch (kind) {
    case SpanKind::Keyword:
        return "keyword";
    case SpanKind::Remark:
        return "remark";
    case SpanKind::String:
        return "string";
    case SpanKind::Label:
        return "label";
    }
    return "";
}

void SpansOfLine(std::string_view line, const KeywordList &keywords, std::vector<LineSpan> &spans) {
    spans.clear();
    // Quotes don't shield an apostrophe: "it's" with its quotes gives a string [0, 3) and a remark
    // [3, 6).
    const std::size_t remark = line.find('\'');
    const std::size_t codeEnd = remark == std::string_view::npos ? line.size() : remark;
    const std::string_view label = LabelDefinedBy(line);
    // The subtraction needs label to be a view into line itself, not into a copy.
    const std::size_t labelStart = label.empty()
                                       ? std::string_view::npos
                                       : static_cast<std::size_t>(label.data() - line.data());
    std::size_t i = 0;
    while (i < codeEnd) {
        const char c = line[i];
        if (c == '"') {
            // An unclosed string ends where the code part does.
            const std::size_t close = line.substr(0, codeEnd).find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? codeEnd : close + 1;
            spans.push_back({i, end, SpanKind::String});
            i = end;
        } else if (StartsWord(c)) {
            std::size_t end = i + 1;
            // Tabs and quotes don't end a word, so a quote inside one opens no string.
            while (end < codeEnd && line[end] != ' ' && line[end] != '(')
                ++end;
            // The span takes in the colon, but the scan resumes after the whole word, which may
            // run further.
            if (i == labelStart)
                spans.push_back({i, i + label.size() + 1, SpanKind::Label});
            else if (keywords.Contains(line.substr(i, end - i)))
                spans.push_back({i, end, SpanKind::Keyword});
            // The blank or bracket that ends the word goes with it.
            i = end + 1;
        } else {
            ++i;
        }
    }
    if (remark != std::string_view::npos)
        spans.push_back({remark, line.size(), SpanKind::Remark});
}

} // namespace quillon
