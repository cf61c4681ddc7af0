// The task formatter: one line at a time, under five settings of the page
// setup. Every routine here costs time in proportion to the line's length: the
// result is built in one pass, never by inserting into the middle of a text.
#pragma once

#include "core/text/ByteWriter.h"

#include <string>
#include <string_view>

namespace quillon {

// The five settings the formatter reads, taken from the live page setup at the
// moment a command runs.
struct FormatSettings {
    bool tabToSpace = false;   // every TAB of the line becomes one blank
    bool spaceAround = false;  // blanks around "=", "<" and ">" of the code part
    bool remarksFixed = false; // trailing blanks trimmed, remark set at remarkColumn
    bool alignRight = false;   // with remarksFixed: the line ends at remarkColumn
    int remarkColumn = 0;      // with remarksFixed
};

// True for "=", "<" and ">".
bool IsOperator(char c);

// A blank before every occurrence of op whose left neighbour is not a blank or
// an operator (the first character has none). Operators inside a double-quoted
// string are left alone: a double quote opens a string up to the next one, and
// a string without its closing quote runs to the end of the text.
std::string PadOperatorsBefore(std::string_view text, char op);

// The same with a blank after every occurrence whose right neighbour is not a
// blank or an operator (the last character has none).
std::string PadOperatorsAfter(std::string_view text, char op);

// The text without the blanks at its end (TABs stay).
std::string TrimTrailingSpaces(std::string_view text);

// One formatted line: TABs to blanks, the remark's apostrophe followed by a
// blank, blanks around the operators of the code part, the remark at a fixed
// column. The line count of a text never changes, so neither does this: the
// result holds no line break that the line did not hold.
std::string FormatLine(std::string_view line, const FormatSettings &settings);

// The same, appended to out: a caller that formats many lines keeps one
// buffer and allocates nothing per line. The result stays valid until out is
// used again.
std::string_view FormatLineInto(ByteBuffer &out, std::string_view line,
                                const FormatSettings &settings);

// The same for a line of any length: the formatted line goes to sink in
// pieces of about a slice each (for a shorter line, one piece, or none when
// it is empty), so however long the line, only a few slices of its output
// are held at once. scratch is working room.
void FormatLineTo(ByteBuffer &scratch, std::string_view line, const FormatSettings &settings,
                  PieceSink &sink, std::size_t slice = kSliceBytes);

} // namespace quillon
