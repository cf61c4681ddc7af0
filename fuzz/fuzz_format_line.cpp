// The line formatter on any bytes, under the combination of its four switches
// the first byte's low bits pick and the remark column (0 to 100) the second
// byte picks, so the run goes through every combination and column: formatting
// twice gives what formatting once gave; formatting changes only blanks (and
// TABs when asked); a line stays one line. The line handed on in pieces of a
// slice the first byte's high bits pick (1 to 16 bytes), joined, is the
// formatted line, and those pieces marked up as they come are the markup of
// the formatted line; so is the line formatted and marked up in one pass.
#include "FuzzSupport.h"
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillon;
using fuzzsupport::Check;
using fuzzsupport::WithoutBlanks;

class Joined : public PieceSink {
  public:
    void Put(std::string_view piece) override { text.append(piece); }
    std::string text;
};

class ToMarking : public PieceSink {
  public:
    explicit ToMarking(LineMarking &marking) : marking_(marking) {}
    void Put(std::string_view piece) override { marking_.Feed(piece); }

  private:
    LineMarking &marking_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned flags = data[0] & 15;
    const int column = data[1] % 101;
    const std::size_t slice = (data[0] >> 4) + 1;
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

    ByteBuffer scratch;
    Joined pieces;
    FormatLineTo(scratch, line, settings, pieces, slice);
    Check(pieces.text == once, "the formatted pieces joined are not the formatted line");

    static const KeywordList keywords(std::vector<std::string>{"IF", "THEN", "X", "GOSUB"});
    ByteBuffer markupScratch;
    Joined html;
    LineMarking marking(markupScratch, keywords, &html, slice);
    ToMarking formatted(marking);
    FormatLineTo(scratch, line, settings, formatted, slice);
    marking.Finish();
    const std::string twoPasses = MarkupLine(once, keywords);
    Check(html.text == twoPasses,
          "the formatted pieces marked up are not the markup of the formatted line");

    // The one pass, after what an earlier line left in its buffer.
    ByteBuffer page;
    ByteBuffer onePassScratch;
    FormatAndMarkupLineInto(page, onePassScratch, "X=1 'before", settings, keywords);
    const std::size_t before = page.used;
    Check(FormatAndMarkupLineInto(page, onePassScratch, line, settings, keywords) == twoPasses &&
              page.used == before + twoPasses.size(),
          "the one pass is not the markup of the formatted line");
    return 0;
}
