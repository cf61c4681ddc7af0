// The line formatter on any bytes, under the combination of its four switches
// the first byte picks and the remark column (0 to 100) the second byte picks,
// so the run goes through every combination and column: formatting
// twice gives what formatting once gave; formatting changes only blanks (and
// TABs when asked); a line stays one line.
#include "FuzzSupport.h"
#include "main/LineFormatter.h"

#include <string>
#include <string_view>

namespace {

using namespace quillon;
using fuzzsupport::Check;
using fuzzsupport::WithoutBlanks;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned flags = data[0] & 15;
    const int column = data[1] % 101;
    // A task line as the reader gives it: no CR, LF or NUL.
    std::string line(reinterpret_cast<const char *>(data + 2), size - 2);
    for (auto &c : line)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    std::string withoutTabs = line;
    for (auto &c : withoutTabs)
        if (c == '\t')
            c = ' ';

    FormatSettings settings;
    settings.tabToSpace = flags & 1;
    settings.spaceAround = flags & 2;
    settings.remarksFixed = flags & 4;
    settings.alignRight = flags & 8;
    settings.remarkColumn = column;
    const std::string once = FormatLine(line, settings);
    Check(FormatLine(once, settings) == once, "formatting twice changes the line");
    Check(WithoutBlanks(once) == WithoutBlanks(settings.tabToSpace ? withoutTabs : line),
          "formatting changed more than blanks");
    Check(once.find_first_of("\r\n") == std::string::npos, "a formatted line holds a line end");
    return 0;
}
