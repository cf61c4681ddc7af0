// What editors mark on a task line: keywords, the remark, strings and
// labels, by the listing's rules; and the syntax files made from a list.
#include "core/keywords/KeywordList.h"
#include "core/page/LineMarkup.h"
#include "core/syntax/LineSpans.h"
#include "core/syntax/SyntaxFiles.h"
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Checks the spans that SpansOfLine reports for a task line, then the syntax files generated from
// a keyword list. A table pins exact offsets, and a second group turns the HTML of MarkupLine back
// into offsets and demands the same keywords and remark, so the editor marks and the listing
// cannot drift apart unnoticed. The list here is built once and shared; it holds words with signs
// and one ending in a colon, which competes with the label rule.
const KeywordList &TestKeywords() {
    static const KeywordList keywords(
        {"IF", "THEN", "PRINT", "GOTO", "END", "ENDIF", "STR$", "#DEFINE", "MOVE", "PICK:"});
    return keywords;
}

// The spans as "start-end kind" words, for messages that read.
std::string Shown(const std::vector<LineSpan> &spans) {
    std::string out;
    // The end is exclusive, so IF at the start of a line reads 0-2. The separator follows the last
    // span as well, which is why expected strings end in a blank, and no spans give an empty
    // string.
    for (const LineSpan &span : spans)
        out += std::to_string(span.start) + "-" + std::to_string(span.end) + " " +
               std::string(SpanKindName(span.kind)) + "; ";
    return out;
}

struct SpanCase {
    const char *name;
    std::string line;
    std::string expected;
};

// The table below has no name generator, so its tests are only numbered; this output is what ties
// a number to its case.
void PrintTo(const SpanCase &c, std::ostream *os) {
    *os << c.name;
}

class SpanTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTable, FindsTheSpans) {
    const SpanCase &c = GetParam();
    std::vector<LineSpan> spans;
    SpansOfLine(c.line, TestKeywords(), spans);
    EXPECT_EQ(Shown(spans), c.expected);
}

// A first word ending in a colon is a label, colon included, even when PICK: is in the list; a:b
// and a later x: are none. A quote opens a string only outside a word, so PRINT"x" is one
// unmatched word. The first apostrophe wins over an open string: in RemarkFromFirstApostrophe the
// string stops at 9, where the remark begins.
INSTANTIATE_TEST_SUITE_P(
    Lines, SpanTable,
    ::testing::Values(
        SpanCase{"Plain", "IF A<B THEN PRINT X", "0-2 keyword; 7-11 keyword; 12-17 keyword; "},
        SpanCase{"AnyLetterCase", "print x", "0-5 keyword; "},
        SpanCase{"RemarkFromFirstApostrophe", "PRINT \"it's\" 'x",
                 "0-5 keyword; 6-9 string; 9-15 remark; "},
        SpanCase{"StringClosed", "PRINT \"IF\" THEN", "0-5 keyword; 6-10 string; 11-15 keyword; "},
        SpanCase{"StringUnclosed", "PRINT \"IF THEN", "0-5 keyword; 6-14 string; "},
        SpanCase{"QuoteInsideAWord", "PRINT\"x\" IF", "9-11 keyword; "},
        SpanCase{"WordAfterDigitsOrSigns", "12PRINT ,IF X1PRINT A+IF",
                 "2-7 keyword; 9-11 keyword; "},
        SpanCase{"BracketEndsAWord", "PRINT(1) (IF)", "0-5 keyword; "},
        SpanCase{"TabDoesNotEndAWord", "PRINT\tX", ""},
        SpanCase{"KeywordBeforeRemark", "ENDIF'done", "0-5 keyword; 5-10 remark; "},
        SpanCase{"SignedWords", "STR$ #DEFINE $X", "0-4 keyword; 5-12 keyword; "},
        SpanCase{"Label", "  start: MOVE 1", "2-8 label; 9-13 keyword; "},
        SpanCase{"LabelThenTab", "start:\tPRINT 1", "0-6 label; "},
        SpanCase{"LabelThenRemark", "start:'go", "0-6 label; 6-9 remark; "},
        SpanCase{"LabelEvenWhenAKeyword", "pick: END", "0-5 label; 6-9 keyword; "},
        SpanCase{"NoLabel", "a:b x: 1 'c: x", "9-14 remark; "},
        SpanCase{"EntitiesAreNoWords", "&PRINT <IF>", "1-6 keyword; "}, SpanCase{"Empty", "", ""}));

// The listing's bold words and its remark, read back out of its HTML, at
// the task line's own offsets: "start-end kind; " as Shown writes them.
std::string ListingSpans(std::string_view line, const KeywordList &keywords) {
    const std::string html = MarkupLine(line, keywords);
    std::string out;
    std::size_t at = 0; // the offset in the task line
    std::size_t keywordStart = 0;
    // Tags move only i, while shown bytes move both i and at. A < or & of the task line arrives as
    // an entity, so it cannot be mistaken for a tag, and the semicolon search skips the entity as
    // one byte.
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, kKeywordOpening.size(), kKeywordOpening) == 0) {
            keywordStart = at;
            i += kKeywordOpening.size();
        } else if (html.compare(i, kKeywordClosing.size(), kKeywordClosing) == 0) {
            out += std::to_string(keywordStart) + "-" + std::to_string(at) + " keyword; ";
            i += kKeywordClosing.size();
        } else if (html.compare(i, kRemarkOpening.size(), kRemarkOpening) == 0) {
            // The position is looked up in the line because at has also counted the blanks filled
            // in before the remark. In ENDIF'done it is well past 5 by now.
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

// Labels aside, the spans are the listing's own marks.
void ExpectSameAsListing(std::string_view line, const KeywordList &keywords) {
    std::vector<LineSpan> spans;
    SpansOfLine(line, keywords, spans);
    std::vector<LineSpan> marked;
    // The HTML has no marks for strings or labels, so those kinds are left out. A label that is
    // also a keyword would be dropped here too, so the lines compared should not start with one;
    // go: is not in the list.
    for (const LineSpan &span : spans)
        if (span.kind == SpanKind::Keyword || span.kind == SpanKind::Remark)
            marked.push_back(span);
    EXPECT_EQ(Shown(marked), ListingSpans(line, keywords)) << "line: " << line;
}

TEST(LineSpans, KeywordsAndRemarkAreTheListings) {
    for (const auto &c : {"IF A<B THEN PRINT X", "PRINT \"it's\" 'x", "PRINT \"IF THEN",
                          "12PRINT ,IF X1PRINT A+IF", "&PRINT <IF>", "PRINT\tX", "ENDIF'done",
                          "STR$ #DEFINE $X", "  go: MOVE 1 ' a<b & c", "IF(THEN) ' "})
        ExpectSameAsListing(c, TestKeywords());
}

#ifdef QUILLON_SOURCE_DIR
TEST(LineSpans, KeywordsAndRemarkAreTheListingsOnTheExamples) {
    KeywordList keywords;
    keywords.LoadFromFile(QUILLON_SOURCE_DIR "/resources/KEYWORDS.TXT");
    for (const char *example : {"CONVEYOR.TSK", "demo.tsk", "homing.tsk"}) {
        const auto lines = ReadTextLines(std::string(QUILLON_SOURCE_DIR "/examples/") + example);
        // An example that yields no lines would pass with nothing compared, so it stops the test.
        ASSERT_FALSE(lines.empty()) << example;
        for (const std::string &line : lines)
            ExpectSameAsListing(line, keywords);
    }
}
#endif

TEST(SyntaxFiles, LeaveOutWhatNoWordCanEqual) {
    // A word cannot start with a blank or a digit, and a bracket or an apostrophe ends it, so
    // these entries could never match. GOOD and good are one keyword in two spellings, and the
    // first is the one kept.
    const KeywordList keywords({"GOOD", "good", " BLANK", "PA(REN", "APOS'", "1ST", "", "$OK"});
    for (const auto format : {SyntaxFormat::Kate, SyntaxFormat::Vim, SyntaxFormat::TextMate}) {
        const std::string file = SyntaxFile(format, keywords);
        EXPECT_NE(file.find("GOOD"), std::string::npos);
        EXPECT_EQ(file.find("good"), std::string::npos) << "a word twice";
        for (const char *never : {"BLANK", "REN", "APOS", "1ST"})
            EXPECT_EQ(file.find(never), std::string::npos) << never;
    }
}

// With no keyword the files have no keyword rule, not one whose empty
// alternation would match everywhere.
TEST(SyntaxFiles, NoKeywordRuleWithoutKeywords) {
    const KeywordList none;
    // The searched text must stay a fragment of the rule that a filled list produces; if the
    // wording of the rule changes, these three checks have to follow it.
    EXPECT_EQ(SyntaxFile(SyntaxFormat::Kate, none).find("\"Keyword\" insensitive"),
              std::string::npos);
    EXPECT_EQ(SyntaxFile(SyntaxFormat::Vim, none).find("quillonKeyword /"), std::string::npos);
    EXPECT_EQ(SyntaxFile(SyntaxFormat::TextMate, none).find("keyword.other"), std::string::npos);
}

TEST(SyntaxFiles, FormatNames) {
    // Names match in their exact letter case, and an unknown or empty name gives a result that
    // tests false.
    EXPECT_EQ(SyntaxFormatNamed("kate"), SyntaxFormat::Kate);
    EXPECT_EQ(SyntaxFormatNamed("vim-ftdetect"), SyntaxFormat::VimFtdetect);
    EXPECT_EQ(SyntaxFormatNamed("textmate"), SyntaxFormat::TextMate);
    EXPECT_FALSE(SyntaxFormatNamed("Kate"));
    EXPECT_FALSE(SyntaxFormatNamed(""));
}

} // namespace
} // namespace quillon
