// One listing line: keywords, strings, the remark and the fill to 75.
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

// Checks the HTML of one listing line byte for byte. A table of lines runs through MarkupLine,
// further tests cover an empty keyword list and the fill for words of growing length, and the last
// test compares FormatAndMarkupLineInto with FormatLine followed by MarkupLine. Blank counts in
// the expected text are worked out from the finished HTML, tags and entities included, which comes
// to 75 bytes wherever the fill applies.
std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The text must come with its entities already written out, as nothing is escaped here. The tags
// take 36 bytes, so the remark 'go is 39 long; with 13 bytes of marked-up MOVE X and 23 blanks the
// line reaches 75.
std::string Remark(const std::string &text) {
    return "<i><FONT COLOR=\"#000099\">" + text + "</FONT></i>";
}

struct MarkupCase {
    const char *name;
    std::string line;
    std::string expected;
    std::vector<std::string> extraKeywords = {};
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is printed by its name and
// not as raw bytes.
void PrintTo(const MarkupCase &c, std::ostream *os) {
    *os << c.name;
}

class MarkupTable : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTable, MarksUpOneLine) {
    const MarkupCase &c = GetParam();
    std::vector<std::string> entries = {"IF", "THEN", "MOVE", "SIN", "GOTO"};
    // The rows one_letter and one_letter_keyword share the line X and differ only here: without
    // the extra word the result is two bytes, with it the tags make the code long enough to be
    // filled.
    entries.insert(entries.end(), c.extraKeywords.begin(), c.extraKeywords.end());
    const KeywordList keywords(entries);
    const std::string result = MarkupLine(c.line, keywords);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(result.size(), c.expected.size());
}

// Code whose HTML is empty or one byte long gets a single blank and no fill, so remark_only stays
// short, while a lone < becomes a four-byte entity and takes 71 blanks. Longer code gets at least
// one appended blank, which is why long_code_with_remark has two: its own and the added one. An
// apostrophe starts the remark even inside quotes: in apostrophe_in_string 10 bytes of code, 26
// blanks and 39 bytes of remark make 75.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkupTable,
    ::testing::Values(
        MarkupCase{"empty", "", " "}, MarkupCase{"one_letter", "X", "X "},
        MarkupCase{"one_letter_keyword", "X", "<B>X</B>" + Blanks(67), {"X"}},
        MarkupCase{"two_letters", "XY", "XY" + Blanks(73)},
        MarkupCase{"keyword_and_word", "MOVE X", "<B>MOVE</B> X" + Blanks(62)},
        MarkupCase{"with_remark", "MOVE X 'go", "<B>MOVE</B> X" + Blanks(23) + Remark("'go")},
        MarkupCase{"remark_only", "'only a remark", " " + Remark("'only a remark")},
        MarkupCase{"operator_word_and_remark", "A=B 'x", "A=B" + Blanks(34) + Remark("'x")},
        MarkupCase{"remark_directly_after", "X'r", "X " + Remark("'r")},
        MarkupCase{"operators_inside_word", "IF A<=B THEN",
                   "<B>IF</B> A&lt;=B <B>THEN</B>" + Blanks(46)},
        MarkupCase{"letter_case_kept", "if a then", "<B>if</B> a <B>then</B>" + Blanks(52)},
        MarkupCase{"bracket_ends_word", "SIN(X)", "<B>SIN</B>(X)" + Blanks(62)},
        MarkupCase{"comma_inside_word", "MOVE,X", "MOVE,X" + Blanks(69)},
        MarkupCase{"tab_inside_word", "MOVE\tX", "MOVE\tX" + Blanks(69)},
        MarkupCase{"digit_before_word", "2PI", "2<B>PI</B>" + Blanks(65), {"PI"}},
        MarkupCase{"less_than_escaped", "IF A<B THEN", "<B>IF</B> A&lt;B <B>THEN</B>" + Blanks(47)},
        MarkupCase{"keyword_in_string", "PRINT \"IF\" THEN",
                   "PRINT \"IF\" <B>THEN</B>" + Blanks(53)},
        MarkupCase{"keyword_after_string", "PRINT \"A\"THEN",
                   "PRINT \"A\"<B>THEN</B>" + Blanks(55)},
        MarkupCase{"unclosed_string", "PRINT \"open IF", "PRINT \"open IF" + Blanks(61)},
        MarkupCase{"apostrophe_in_string", "PRINT \"don't\"",
                   "PRINT \"don" + Blanks(26) + Remark("'t\"")},
        MarkupCase{"long_line_not_filled", std::string(74, 'X'), std::string(74, 'X') + " "},
        MarkupCase{"long_code_with_remark", "MOVE " + std::string(40, '1') + " 'r",
                   "<B>MOVE</B> " + std::string(40, '1') + "  " + Remark("'r")},
        // The task's own "&", "<" and ">" are shown, not read as HTML, and the
        // fill counts the entities.
        MarkupCase{"ampersand_in_code", "A&B", "A&amp;B" + Blanks(68)},
        MarkupCase{"entities_in_remark", "X '<b>&\"",
                   "X" + Blanks(22) + Remark("'&lt;b&gt;&amp;\"")},
        MarkupCase{"less_than_alone", "<", "&lt;" + Blanks(71)},
        MarkupCase{"entities_in_string", "PRINT \"<IF>\" IF",
                   "PRINT \"&lt;IF&gt;\" <B>IF</B>" + Blanks(47)},
        MarkupCase{"keyword_with_operator_not_matched", "THEN>", "THEN&gt;" + Blanks(67)},
        MarkupCase{"quote_in_remark_ignored", "IF 'x\"IF",
                   "<B>IF</B>" + Blanks(25) + Remark("'x\"IF")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarkupLine, EmptyKeywordListStillFills) {
    const KeywordList none;
    EXPECT_EQ(MarkupLine("IF A THEN", none), "IF A THEN" + Blanks(66));
}

TEST(MarkupLine, FillReachesExactly75OrLeavesTheLine) {
    const KeywordList keywords(std::vector<std::string>{"IF"});
    // The natural length is n + 50, so 75 is met exactly at n = 25; shorter words are filled up
    // and longer ones keep their length.
    for (std::size_t n = 2; n < 90; ++n) {
        const std::string line = "IF " + std::string(n, 'a') + " 'c";
        const std::string result = MarkupLine(line, keywords);
        // IF tagged, its blank, the word, its blank, the appended blank.
        const std::size_t natural = 9 + 1 + n + 1 + 1 + Remark("'c").size();
        EXPECT_EQ(result.size(), std::max<std::size_t>(natural, 75)) << n;
    }
}

// Formatted and marked up in one pass, a line is what the formatter and then
// the markup make of it, under every combination of the settings: the lines
// where the padding, the TABs, the trimming and the words meet.
TEST(FormatAndMarkupLine, OnePassIsFormattedThenMarkedUp) {
    // A and B are keywords so that padding changes what is found: A=B is one word that matches
    // nothing, while A = B holds two keywords.
    const KeywordList keywords(std::vector<std::string>{"IF", "THEN", "A", "GOSUB", "B"});
    const char *const lines[] = {
        "",
        "=X",
        "<>A",
        "IF A<=B THEN GOSUB pick 'r",
        "A=B",
        "A\t=\tB",
        "A\tB=C",
        "A(1)=2",
        "PRINT \"x=y\";A",
        "A\"x=y\" B=C", // a quote inside a word: a string for the padding only
        "A\"x y\"=B",
        "PRINT \"open = <", // a string to the end of the code part
        "PRINT \"\tx\t\"",
        "A=   ",
        "   ",
        "A = B   '  x  ",
        "A\t'\t",
        "'",
        "X='",
        "X '   ",
        "X '\tr\t",
        "A&B<C>D 'a<b&c",
        "IF A THEN B ' a remark long enough to pass the column and the fill width too",
        "\xe9t\xe9=1 '\xe9",
    };
    // Four bits give 16 settings, each tried with four columns on 24 lines. A message with flags 5
    // means tabToSpace and remarksFixed.
    for (unsigned flags = 0; flags < 16; ++flags) {
        for (const int column : {0, 3, 20, 60}) {
            FormatSettings settings;
            settings.tabToSpace = flags & 1;
            settings.spaceAround = flags & 2;
            settings.remarksFixed = flags & 4;
            settings.alignRight = flags & 8;
            settings.remarkColumn = column;
            for (const char *line : lines) {
                ByteBuffer out;
                ByteBuffer scratch;
                EXPECT_EQ(FormatAndMarkupLineInto(out, scratch, line, settings, keywords),
                          MarkupLine(FormatLine(line, settings), keywords))
                    << "flags " << flags << ", column " << column << ": " << line;
            }
        }
    }
}

} // namespace
} // namespace quillon
