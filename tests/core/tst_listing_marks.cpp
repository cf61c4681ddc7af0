// A listing's marks: labels, the links to them, line anchors and numbers, and
// the plain listing when none is asked for.
#include "core/keywords/KeywordList.h"
#include "core/page/LineMarkup.h"
#include "core/page/LineTurns.h"
#include "core/page/ListingMarks.h"
#include "core/page/PageBuilder.h"
#include "core/text/ChunkedLines.h"
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// One line of a task with the label it should define. An empty label stands for a line that
// defines none, which is how LabelDefinedBy reports it.
struct LabelCase {
    const char *name;
    std::string line;
    std::string label;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LabelCase;
// a failure then shows the case's name instead of raw bytes.
void PrintTo(const LabelCase &c, std::ostream *os) {
    *os << c.name;
}

class LabelDefinition : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelDefinition, IsTheFirstWordWithItsColon) {
    EXPECT_EQ(LabelDefinedBy(GetParam().line), GetParam().label);
}

// The cases with an empty result set the limits: the word has to come first, may not begin with a
// digit and has to touch its colon, and the colon has to end it. So "pick:'x" gives pick, while
// "a:b" gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, LabelDefinition,
    ::testing::Values(LabelCase{"alone", "start:", "start"},
                      LabelCase{"indented by tab and blanks", "\t  pick:", "pick"},
                      LabelCase{"a remark after it", "pick: 'the gripper", "pick"},
                      LabelCase{"a remark right after the colon", "pick:'x", "pick"},
                      LabelCase{"a statement after it", "loop: PRINT x", "loop"},
                      LabelCase{"digits and underscore", "axis_2b:", "axis_2b"},
                      LabelCase{"in a remark", "' start:", ""},
                      LabelCase{"in a string", "\"start:\"", ""},
                      LabelCase{"not the first word", "IF a THEN b:", ""},
                      LabelCase{"a blank before the colon", "start :", ""},
                      LabelCase{"starts with a digit", "10:", ""},
                      LabelCase{"the colon does not end the word", "a:b", ""},
                      LabelCase{"empty line", "", ""}),
    [](const auto &info) {
        // gtest takes just letters, digits and underscores in a parameter name, so "a remark after
        // it" becomes a_remark_after_it. Names that differ in punctuation alone would collide, and
        // gtest refuses duplicates.
        std::string name = info.param.name;
        for (auto &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(LabelTable, MatchesWithoutLetterCaseAndKeepsTheFirstDefinition) {
    const std::vector<std::string> task = {"start:", "GOTO Start", "START:", "pick:"};
    const LabelTable labels = CollectLabels(task);
    EXPECT_EQ(labels.LineOf("start"), 1u);
    EXPECT_EQ(labels.LineOf("START"), 1u);
    EXPECT_EQ(labels.LineOf("Pick"), 4u);
    EXPECT_EQ(labels.LineOf("missing"), 0u);
    EXPECT_EQ(labels.Size(), 2u);
}

class NoMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &, const std::string &, MessageIcon) override {}
};

// Pages of other tasks, as a site knows them.
class TwoTasks : public TaskLinks {
  public:
    // The name is folded to capitals before it is compared, hence the capital literals. An address
    // comes back ready for use in a link, as a%26b.html shows; an empty string means that the task
    // has no page, and the markup then writes no link.
    std::string AddressOf(std::string_view name) const override {
        const std::string folded = FoldCase(name);
        if (folded == "HOMING")
            return "homing.html";
        if (folded == "A&B")
            return "a%26b.html";
        return {};
    }
};

// Takes the links out of a marked-up line: what is left is the line as the
// plain listing shows it, fill and all. Their addresses go to addresses.
std::string WithoutLinks(const std::string &html, std::vector<std::string> *addresses = nullptr) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        // The 9 is the length of the link's opening up to its quote. For a link to #L1 at i = 0
        // the closing quote stands at 12, so 12 - 0 - 9 = 3 characters are the address, and close
        // + 2 steps past the quote and the bracket.
        if (html.compare(i, 9, "<a href=\"") == 0) {
            const std::size_t close = html.find("\">", i + 9);
            // The text returned here cannot equal the plain markup, so the caller's comparison
            // fails and shows the line concerned.
            if (close == std::string::npos)
                return "unclosed link in " + html;
            if (addresses)
                addresses->push_back(html.substr(i + 9, close - i - 9));
            i = close + 2;
        } else if (html.compare(i, 4, "</a>") == 0) {
            i += 4;
        } else {
            out += html[i++];
        }
    }
    return out;
}

struct LinkCase {
    const char *name;
    std::string line;
    std::vector<std::string> links; // the addresses, in order
};

void PrintTo(const LinkCase &c, std::ostream *os) {
    *os << c.name;
}

class LabelLinks : public ::testing::TestWithParam<LinkCase> {};

// Taking the links out has to leave exactly what MarkupLine gives, so a link may not change the
// fill, the escaping or the bold words. The addresses are compared apart from that, in the order
// in which they stand.
TEST_P(LabelLinks, LinkTheWordAfterAJumpAndKeepTheFill) {
    const LinkCase &c = GetParam();
    // CALL is not in this list, yet "CALL pick" is expected to be linked: which words count as
    // jumps does not depend on the keywords to be marked.
    const KeywordList keywords({"GOTO", "GOSUB", "IF", "THEN", "ELSE", "PRINT", "RUN"});
    const LabelTable labels = CollectLabels(std::vector<std::string>{"start:", "", "pick:"});
    const TwoTasks tasks;
    ListingMarks marks;
    marks.anchors = true;
    // The marks hold pointers, so the label table and the tasks have to outlive the markup call.
    marks.labels = &labels;
    marks.tasks = &tasks;
    ByteBuffer out;
    const std::string html(MarkupLinkedLineInto(out, c.line, keywords, marks));

    std::vector<std::string> found;
    EXPECT_EQ(WithoutLinks(html, &found), MarkupLine(c.line, keywords)) << html;
    EXPECT_EQ(found, c.links) << html;
}

// Only blanks may stand between the jump and its target; "=" or a bracket breaks the link. RUN
// asks TwoTasks instead of the label table, with or without quotes, but a string that is not
// closed names no task.
INSTANTIATE_TEST_SUITE_P(
    Lines, LabelLinks,
    ::testing::Values(
        LinkCase{"goto", "GOTO start", {"#L1"}},
        LinkCase{"gosub with a remark", "\tGOSUB pick  'the gripper", {"#L3"}},
        LinkCase{"call", "CALL pick", {"#L3"}},
        LinkCase{"letter case of jump and label", "goto START", {"#L1"}},
        LinkCase{"after then and else", "IF a THEN GOTO start ELSE GOSUB pick", {"#L1", "#L3"}},
        LinkCase{"several blanks between", "GOTO    pick", {"#L3"}},
        LinkCase{"undefined label", "GOTO nowhere", {}},
        LinkCase{"inside a string", "PRINT \"GOTO start\"", {}},
        LinkCase{"inside a remark", "PRINT 1 ' GOTO start", {}},
        LinkCase{"a longer word than the jump", "GOTOX start", {}},
        LinkCase{"something between", "GOTO =start", {}},
        LinkCase{"a bracket after the jump", "GOTO(start)", {}},
        LinkCase{"the label word is not a label", "start", {}},
        LinkCase{"run a task by name", "RUN homing", {"homing.html"}},
        LinkCase{"run a task in quotes", "RUN \"HOMING\"", {"homing.html"}},
        LinkCase{"run an address that needs escaping", "RUN \"a&b\"", {"a%26b.html"}},
        LinkCase{"run an unknown task", "RUN other", {}},
        LinkCase{"run an unclosed string", "RUN \"homing", {}},
        LinkCase{"entities around a link", "IF a<b THEN GOTO pick 'x<y", {"#L3"}}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (auto &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Without anchors no line has an id that a link could lead to, so the label table alone, even with
// numbers on, leaves the line as MarkupLine gives it.
TEST(LabelLinks, NeedAnchors) {
    const KeywordList keywords({"GOTO"});
    const LabelTable labels = CollectLabels(std::vector<std::string>{"start:"});
    ListingMarks marks;
    marks.numbers = true;
    marks.labels = &labels;
    ByteBuffer out;
    EXPECT_EQ(MarkupLinkedLineInto(out, "GOTO start", keywords, marks),
              MarkupLine("GOTO start", keywords));
}

// The listing part of a page built with the given marks.
std::string PageOf(const std::vector<std::string> &task, bool numbers, bool links,
                   PageMode mode = PageMode::Listing) {
    PageSettings settings;
    // With 'S' for both, a whole page takes the standard header and footer, so no header or footer
    // file is needed.
    settings.headerLetter = 'S';
    settings.footerLetter = 'S';
    settings.lineNumbers = numbers;
    settings.lineLinks = links;
    const KeywordList keywords({"GOTO"});
    const LabelTable labels = CollectLabels(task);
    std::vector<std::string> lines;
    VectorLineSink sink(lines);
    NoMessages messages;
    BuildPage(mode, LinesOf(task), keywords, "t.tsk", "t.tsk", settings, messages, sink,
              MarksOf(settings, &labels));
    // Each line gets its line end back, so that a test can search for text that spans lines.
    std::string page;
    for (const auto &line : lines)
        page += line + "\n";
    return page;
}

TEST(LineMarks, AnchorsNumbersBothOrNeither) {
    const std::vector<std::string> task = {"GOTO end", "end:"};
    const std::string plain = PageOf(task, false, false);
    // With neither setting the page has no span, no style and a bare pre tag.
    EXPECT_EQ(plain.find("<span"), std::string::npos);
    EXPECT_NE(plain.find("\n<pre>\n"), std::string::npos);
    EXPECT_EQ(plain.find("<style"), std::string::npos);

    const std::string anchors = PageOf(task, false, true);
    EXPECT_NE(anchors.find("<pre class=\"listing\">\n<span id=\"L1\"><B>GOTO</B> "
                           "<a href=\"#L2\">end</a>"),
              std::string::npos)
        << anchors;
    EXPECT_NE(anchors.find("<span id=\"L2\">end:"), std::string::npos);

    // Numbers alone need the class but no id, and with no ids there are no links, although PageOf
    // hands over the label table here as well.
    const std::string numbers = PageOf(task, true, false);
    EXPECT_NE(numbers.find("<span class=\"n\"><B>GOTO</B> end "), std::string::npos) << numbers;
    EXPECT_EQ(numbers.find("id=\"L"), std::string::npos);
    EXPECT_EQ(numbers.find("<a href"), std::string::npos);

    // Both settings share one span, the id before the class. The numbers are counted by the style,
    // so its counter has to be in the page in listing mode too.
    const std::string both = PageOf(task, true, true);
    EXPECT_NE(both.find("<span id=\"L2\" class=\"n\">end:"), std::string::npos) << both;
    EXPECT_NE(both.find("counter(line)"), std::string::npos);
}

TEST(LineMarks, TheStyleGoesInTheStandardHead) {
    const std::string page = PageOf({"x"}, true, false, PageMode::WholePage);
    const auto style = page.find("<style");
    ASSERT_NE(style, std::string::npos);
    EXPECT_LT(style, page.find("</HEAD>"));
    // A second search from just behind the first hit shows that the listing does not bring its own
    // copy of the style when the head has it.
    EXPECT_EQ(page.find("<style", style + 1), std::string::npos);
}

TEST(LineMarks, FooterLeadsToTheSiteIndexWhenOneIsGiven) {
    PageSettings settings;
    settings.footerLetter = 'S';
    settings.exitLink = "menu.html";
    std::vector<std::string> lines;
    VectorLineSink sink(lines);
    NoMessages messages;
    const auto footerLink = [&] {
        // The sink adds to the same vector, so without this the second call would find the footer
        // line of the first.
        lines.clear();
        EndPage(PageMode::WholePage, "t.tsk", settings, messages, sink);
        for (const auto &line : lines)
            if (line.find("Back to main Index") != std::string::npos)
                return line.substr(0, line.find("</a>") + 4);
        return std::string();
    };
    // The exit link is written behind a file prefix, but an index link replaces it and stands as
    // given, so it can be relative to the page.
    EXPECT_EQ(footerLink(), "<br><a href=\" file:///menu.html\">Back to main Index</a>");
    settings.indexLink = "../index.html";
    EXPECT_EQ(footerLink(), "<br><a href=\"../index.html\">Back to main Index</a>");
}

// Many lines and a long one, through every thread count: each line carries
// its own number however the chunks fall.
TEST(LineMarks, NumbersFollowTheTaskAcrossChunksThreadsAndLongLines) {
    std::string text;
    const std::size_t count = 20000;
    // This line number is divisible by 3, so the long line takes the place of a jump, not of a
    // label.
    const std::size_t longAt = 12345;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i == longAt)
            text += std::string(300 * 1024, 'x');
        else if (i % 3 == 0)
            text += "GOTO top";
        else
            text += "top: A=" + std::to_string(i);
        // Odd lines end in CR LF and even ones in LF, so both kinds of line end are met throughout
        // the text.
        text += i % 2 ? "\r\n" : "\n";
    }
    const KeywordList keywords({"GOTO"});
    // Collecting the labels reads this reader to its end, so each turn of the loop below makes a
    // new one over the same text.
    TextLineReader first(text, "t");
    const LabelTable labels = CollectLabels(first);
    ListingMarks marks;
    marks.anchors = true;
    marks.numbers = true;
    marks.labels = &labels;
    for (const unsigned threads : {1u, 3u}) {
        TextLineReader reader(text, "t");
        std::vector<std::string> lines;
        VectorLineSink sink(lines);
        TurnLines(reader, MarkedUp(keywords, marks), sink, threads);
        // This has to stop the test on a mismatch, because the loop below indexes the lines up to
        // count.
        ASSERT_EQ(lines.size(), count);
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string open = "<span id=\"L" + std::to_string(i) + "\" class=\"n\">";
            // rfind from position 0 can match at the start alone, so this tests the prefix without
            // searching the long line.
            ASSERT_EQ(lines[i - 1].rfind(open, 0), 0u) << "line " << i << " threads " << threads;
            ASSERT_TRUE(lines[i - 1].ends_with("</span>"));
        }
        EXPECT_NE(lines[2].find("<a href=\"#L1\">top</a>"), std::string::npos) << lines[2];
    }
}

TEST(ReaderOfHeldBytes, ReadsAsAFileIsRead) {
    // The text mixes CR LF, a lone CR, LF, an empty line and a last line without an end; the
    // reader has to cut it just as SplitLines does.
    const std::string text = "a\r\nb\rc\n\nd";
    TextLineReader reader(text, "held");
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    EXPECT_EQ(lines, SplitLines(text));

    // The length is given because the literal holds a NUL, at which the string would otherwise
    // end. The offset counts bytes from 0: a, LF and b come first, so the NUL is at 3.
    const std::string cut("a\nb\0c\n", 6);
    TextLineReader nul(cut, "held");
    while (nul.Next(line)) {
    }
    // Reading an empty optional is undefined, so the test has to stop here if no NUL was noted.
    ASSERT_TRUE(nul.NulOffset().has_value());
    EXPECT_EQ(*nul.NulOffset(), 3u);
}

} // namespace
} // namespace quillon
