// The line formatter and the line markup on any bytes: formatting twice gives
// what formatting once gave, under every setting; formatting changes only
// blanks (and TABs when asked); the marked-up line, with its tags taken out
// and its entities read back, is the task line with blanks after the code.
#include "keywords/KeywordList.h"
#include "main/LineFormatter.h"
#include "main/LineMarkup.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace quillon;

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// The text a browser shows for a marked-up line.
std::string ShownText(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        bool tag = false;
        for (const std::string_view piece :
             {kRemarkOpening, kRemarkClosing, kKeywordOpening, kKeywordClosing}) {
            if (html.substr(i, piece.size()) == piece) {
                i += piece.size();
                tag = true;
                break;
            }
        }
        if (tag)
            continue;
        if (html[i] == '<' || html[i] == '>')
            std::abort(); // a bracket of the task reached the page unescaped
        bool entity = false;
        for (const auto &[name, c] :
             {std::pair<std::string_view, char>{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}) {
            if (html.substr(i, name.size()) == name) {
                out += c;
                i += name.size();
                entity = true;
                break;
            }
        }
        if (!entity)
            out += html[i++];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    if (size < 1)
        return 0;
    const unsigned flags = data[0];
    std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
    for (auto &c : line)
        if (c == '\r' || c == '\n')
            c = ' ';

    FormatSettings settings;
    settings.tabToSpace = flags & 1;
    settings.spaceAround = flags & 2;
    settings.remarksFixed = flags & 4;
    settings.alignRight = flags & 8;
    settings.remarkColumn = static_cast<int>(flags >> 4) * 7;
    const std::string once = FormatLine(line, settings);
    if (FormatLine(once, settings) != once)
        std::abort();
    std::string expected = line;
    if (settings.tabToSpace)
        for (auto &c : expected)
            if (c == '\t')
                c = ' ';
    if (WithoutBlanks(once) != WithoutBlanks(expected))
        std::abort();

    static const KeywordList keywords(std::vector<std::string>{"IF", "THEN", "MOVE", "A", "#X"});
    const std::string html = MarkupLine(line, keywords);
    const std::string shown = ShownText(html);
    const std::size_t apostrophe = line.find('\'');
    const std::string code = line.substr(0, apostrophe);
    const std::string remark = apostrophe == std::string::npos ? "" : line.substr(apostrophe);
    if (shown.size() < code.size() + remark.size() + 1 ||
        shown.compare(0, code.size(), code) != 0 ||
        shown.compare(shown.size() - remark.size(), remark.size(), remark) != 0 ||
        WithoutBlanks(shown.substr(code.size(), shown.size() - code.size() - remark.size())) != "")
        std::abort();
    return 0;
}
