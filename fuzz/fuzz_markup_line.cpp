// The line markup with a fuzzed keyword list. Input: task text, a NUL, then a
// keyword file. Every task line becomes one line of HTML; with its own tags
// taken out and its entities read back it is the task line with blanks after
// the code part; no "<" or ">" of the task reaches the page as it is; every
// word set in bold is a keyword of the list. Handed on in pieces of a slice the
// input's last byte picks (1 to 16 bytes), and marked up as it arrives in parts
// of that size, the line's HTML is the same. With links to the input's own
// labels and to tasks whose addresses hold every awkward byte, the line with
// its links taken out is the line without them, and no address leaves its
// attribute. Formatted and marked up in one pass (settings from the input's
// first byte), it is the markup of the formatted line.
#include "FuzzSupport.h"
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"
#include "core/page/ListingMarks.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace quillon;
using fuzzsupport::Check;
using fuzzsupport::WithoutBlanks;

// The text a browser shows for a marked-up line.
std::string ShownText(std::string_view html) {
    static constexpr std::string_view kTags[] = {kRemarkOpening, kRemarkClosing, kKeywordOpening,
                                                 kKeywordClosing};
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const std::string_view rest = html.substr(i);
        if (rest[0] == '<') {
            const auto tag = std::find_if(std::begin(kTags), std::end(kTags),
                                          [&](std::string_view t) { return rest.starts_with(t); });
            Check(tag != std::end(kTags), "a bracket of the task reached the page");
            i += tag->size();
            continue;
        }
        Check(rest[0] != '>', "a bracket of the task reached the page");
        if (rest[0] == '&') {
            const auto entity =
                std::find_if(std::begin(kEntities), std::end(kEntities),
                             [&](const auto &e) { return rest.starts_with(e.first); });
            if (entity != std::end(kEntities)) {
                out += entity->second;
                i += entity->first.size();
                continue;
            }
        }
        out += html[i++];
    }
    return out;
}

class Joined : public PieceSink {
  public:
    void Put(std::string_view piece) override { text.append(piece); }
    std::string text;
};

// The line fed in parts of `part` bytes, the HTML handed on in slices of
// `slice` (or gathered when slice is 0).
std::string MarkUpInParts(std::string_view line, const KeywordList &keywords, std::size_t part,
                          std::size_t slice) {
    ByteBuffer buffer;
    Joined pieces;
    LineMarking marking(buffer, keywords, slice ? &pieces : nullptr, slice);
    for (std::size_t at = 0; at < line.size(); at += part)
        marking.Feed(line.substr(at, part));
    const std::string_view html = marking.Finish();
    return slice ? pieces.text : std::string(html);
}

// Every name a task: its address the name itself, so the bytes a name may
// hold reach the attribute.
class EveryTask : public TaskLinks {
  public:
    std::string AddressOf(std::string_view name) const override {
        return std::string(name) + "\"<&>.html";
    }
};

// The line with the links' tags taken out; checks that each address is
// closed by the quote that the markup wrote.
std::string WithoutLinks(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const std::string_view rest = html.substr(i);
        if (rest.starts_with("<a href=\"")) {
            const std::size_t close = rest.find("\">");
            Check(close != std::string_view::npos, "a link's address is not closed");
            const std::string_view address = rest.substr(9, close - 9);
            Check(address.find_first_of("\"<>") == std::string_view::npos,
                  "a byte leaves the link's address");
            i += close + 2;
        } else if (rest.starts_with("</a>")) {
            i += 4;
        } else {
            out += html[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const auto parts = fuzzsupport::Parts(data, size, 2);
    const KeywordList keywords(SplitLines(parts[1]));
    const std::size_t slice = size > 0 ? data[size - 1] % 16 + 1 : 1;
    ByteBuffer scratch;
    const auto lines = SplitLines(parts[0]);
    const LabelTable labels = CollectLabels(lines);
    const EveryTask tasks;
    ListingMarks marks;
    marks.anchors = true;
    marks.labels = &labels;
    marks.tasks = &tasks;
    for (const auto &line : lines) {
        const std::string html = MarkupLine(line, keywords);
        // Formatted and marked up in one pass, under the settings the input's
        // first byte picks, it is the markup of the formatted line.
        FormatSettings settings;
        const unsigned flags = size > 0 ? data[0] : 0;
        settings.tabToSpace = flags & 1;
        settings.spaceAround = flags & 2;
        settings.remarksFixed = flags & 4;
        settings.alignRight = flags & 8;
        settings.remarkColumn = static_cast<int>(flags >> 4) * 7;
        ByteBuffer onePass;
        ByteBuffer formatted;
        Check(FormatAndMarkupLineInto(onePass, scratch, line, settings, keywords) ==
                  MarkupLine(FormatLineInto(formatted, line, settings), keywords),
              "the one pass is not the markup of the formatted line");
        ByteBuffer linked;
        Check(WithoutLinks(MarkupLinkedLineInto(linked, line, keywords, marks)) == html,
              "the line with its links taken out is not the line without them");
        Joined pieces;
        MarkupLineTo(scratch, line, keywords, pieces, slice);
        Check(pieces.text == html, "the marked-up pieces joined are not the marked-up line");
        Check(MarkUpInParts(line, keywords, slice, 0) == html,
              "the line marked up in parts is not the marked-up line");
        Check(MarkUpInParts(line, keywords, 17 - slice, slice) == html,
              "the line marked up in parts and handed on in pieces is not the marked-up line");
        Check(html.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "the markup of a line is more than one line");
        const std::string shown = ShownText(html);
        const std::size_t apostrophe = line.find('\'');
        const std::string code = line.substr(0, apostrophe);
        const std::string remark = apostrophe == std::string::npos ? "" : line.substr(apostrophe);
        Check(shown.size() >= code.size() + remark.size() + 1 &&
                  shown.compare(0, code.size(), code) == 0 &&
                  shown.compare(shown.size() - remark.size(), remark.size(), remark) == 0 &&
                  WithoutBlanks(
                      shown.substr(code.size(), shown.size() - code.size() - remark.size())) == "",
              "the shown text is not the task line");
        // A bold word is one of the list's keywords.
        for (std::size_t at = html.find(kKeywordOpening); at != std::string::npos;
             at = html.find(kKeywordOpening, at + 1)) {
            const std::size_t start = at + kKeywordOpening.size();
            const std::size_t end = html.find(kKeywordClosing, start);
            Check(end != std::string::npos, "a bold word is not closed");
            std::string word;
            ShownText(html.substr(start, end - start)).swap(word);
            Check(keywords.Contains(word), "a word that is no keyword is bold");
        }
    }
    return 0;
}
