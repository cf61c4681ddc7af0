// What an editor marks on a task line, found by the listing's own rules: the
// keywords the listing sets in bold, the remark it sets in italics, strings
// and the label a line defines. The syntax files for editors are made to
// give these spans, and the desktop colours its text with them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillon {

class KeywordList;

enum class SpanKind : unsigned char { Keyword, Remark, String, Label };

// The bytes [start, end) of a line.
struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    SpanKind kind = SpanKind::Keyword;
    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

// Whether a word starts at c: an ASCII letter, "#" or "$".
bool StartsWord(char c);

// "keyword", "remark", "string" or "label".
std::string_view SpanKindName(SpanKind kind);

// The spans of line (without its line end), in order, into spans (cleared
// first). The remark runs from the first apostrophe, quotes or not. Before it:
// a string from a double quote to the next one, or to the remark; a word from
// a letter, "#" or "$" to a blank or "(", a keyword when the list holds it
// whole; the label LabelDefinedBy finds, name and colon, which is a label
// even when the list holds its word. Linear in the line's length.
void SpansOfLine(std::string_view line, const KeywordList &keywords, std::vector<LineSpan> &spans);

} // namespace quillon
