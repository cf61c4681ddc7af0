// The task formatter, line by line, under each of its settings.
#include "core/page/LineFormatter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillon {
namespace {

// Spells out the padding in expected lines, so that a table shows the number of blanks instead of
// a long run of them.
std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

struct FormatCase {
    // The name becomes part of the test's name, so within one table it must be unique and made of
    // letters, digits and underscores.
    const char *name;
    std::string line;
    std::string expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name where
// it would otherwise dump the bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.name;
}

// The last two arguments place a fixed remark, so tables that leave remarks where they are can
// omit them.
FormatSettings Settings(bool tab, bool space, bool fixed, bool right = false, int column = 0) {
    FormatSettings s;
    s.tabToSpace = tab;
    s.spaceAround = space;
    s.remarksFixed = fixed;
    s.alignRight = right;
    s.remarkColumn = column;
    return s;
}

void ExpectFormats(const FormatSettings &settings, const FormatCase &c) {
    const std::string result = FormatLine(c.line, settings);
    EXPECT_EQ(result, c.expected) << c.name;
    // Equal strings have equal sizes, so this adds no condition. When the texts differ only in
    // blanks, it shows how many are missing or too many.
    EXPECT_EQ(result.size(), c.expected.size()) << c.name;
}

// ---- only the remark rule acts ----------------------------------------------

class RemarkRule : public ::testing::TestWithParam<FormatCase> {};

// With every setting off, the first apostrophe still gets a blank after it unless one is there.
// Only the first counts: "X ''" becomes "X ' '", with nothing after the second. Quotes do not hide
// it, so the one in "don't" starts a remark too.
TEST_P(RemarkRule, FormatsWithEverySettingOff) {
    ExpectFormats(Settings(false, false, false), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, RemarkRule,
                         ::testing::Values(FormatCase{"empty", "", ""},
                                           FormatCase{"blank_inserted", "A=B 'x", "A=B ' x"},
                                           FormatCase{"apostrophe_alone", "'", "' "},
                                           FormatCase{"apostrophe_at_end", "A=B '", "A=B ' "},
                                           FormatCase{"two_apostrophes", "X ''", "X ' '"},
                                           FormatCase{"tabs_kept", "\tMOVE\tX", "\tMOVE\tX"},
                                           FormatCase{"tab_is_not_a_blank", "X '\ty", "X ' \ty"},
                                           FormatCase{"blank_already_there", "X ' y", "X ' y"},
                                           FormatCase{"apostrophe_inside_quotes", "PRINT \"don't\"",
                                                      "PRINT \"don' t\""}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- TAB to space -----------------------------------------------------------

class TabToSpace : public ::testing::TestWithParam<FormatCase> {};

// The outcome shows that TABs are replaced before the remark rule looks for its blank. "X '\ty"
// becomes "X ' y" with one blank; with the setting off, the TAB does not count as a blank and the
// result is "X ' \ty".
TEST_P(TabToSpace, EveryTabBecomesOneBlank) {
    ExpectFormats(Settings(true, false, false), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TabToSpace,
    ::testing::Values(FormatCase{"code_and_remark", "\tMOVE\tX\t'tab rem", " MOVE X ' tab rem"},
                      FormatCase{"inside_remark", "X 'a\tb", "X ' a b"},
                      FormatCase{"tab_becomes_remark_blank", "X '\ty", "X ' y"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Space around = ---------------------------------------------------------

class SpaceAround : public ::testing::TestWithParam<FormatCase> {};

// A run of =, < and > is treated as one group and gets a blank on each side where none is present,
// also at the start or end of the line. In "X='r" the blank after the operator also parts it from
// the remark, so only one appears. Text from the first apostrophe on is not padded.
TEST_P(SpaceAround, SetsOffOperatorGroups) {
    ExpectFormats(Settings(false, true, false), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpaceAround,
    ::testing::Values(
        FormatCase{"less_equal", "IF A<=B THEN", "IF A <= B THEN"},
        FormatCase{"less", "IF A<B THEN", "IF A < B THEN"}, FormatCase{"unequal", "A<>B", "A <> B"},
        FormatCase{"greater_equal", "A>=B", "A >= B"},
        FormatCase{"equal_greater", "A=>B", "A => B"}, FormatCase{"double_equal", "A==B", "A == B"},
        FormatCase{"already_spaced", "A = B", "A = B"}, FormatCase{"minus_after", "A=-1", "A = -1"},
        FormatCase{"operator_first", "=X", " = X"}, FormatCase{"operator_last", "X=", "X = "},
        FormatCase{"two_operators_last", "A=B=", "A = B = "},
        FormatCase{"chain", "A=B=C=D", "A = B = C = D"},
        FormatCase{"remark_untouched", "A=B 'x=y", "A = B ' x=y"},
        FormatCase{"operator_before_remark", "X='r", "X = ' r"},
        FormatCase{"operator_alone", ">", " > "},
        FormatCase{"tab_is_not_a_separator", "A\t=B", "A\t = B"},
        // Double-quoted text is what the controller prints: it stays as written.
        FormatCase{"string_unchanged", "PRINT \"A=B\"", "PRINT \"A=B\""},
        FormatCase{"string_in_expression", "X=\"a=b\"+Y=Z", "X = \"a=b\"+Y = Z"},
        FormatCase{"string_label", "PRINT \"POS=\";MPOS", "PRINT \"POS=\";MPOS"},
        FormatCase{"unclosed_string_runs_to_end", "X=\"a=b", "X = \"a=b"},
        FormatCase{"unclosed_string_stops_at_remark", "X=\"a=b 'c=d", "X = \"a=b ' c=d"},
        FormatCase{"two_strings", "A$=\"<\"+B$+\">\"", "A$ = \"<\"+B$+\">\""},
        FormatCase{"empty_string", "A=\"\"=B", "A = \"\" = B"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Remarks at a fixed column ----------------------------------------------

struct FixedCase {
    const char *name;
    std::string line;
    // False puts the apostrophe right after the given number of characters; true makes the remark
    // end at that column.
    bool right;
    int column;
    std::string expected;
};

void PrintTo(const FixedCase &c, std::ostream *os) {
    *os << c.name;
}

class RemarksFixed : public ::testing::TestWithParam<FixedCase> {};

// The code and the remark lose their trailing blanks first, then the gap is filled. For "MOVE X
// 'go" at 40, left gives 6 characters of code and 34 blanks; right gives 30, because "' go" takes
// the last 4 of the 40. The gap never falls below one blank, so columns 0, 5, 7 and -3 give the
// same line and column 8 gives two blanks.
TEST_P(RemarksFixed, AlignsTheRemark) {
    const FixedCase &c = GetParam();
    // The other two settings are off, so a difference comes from the alignment or the remark rule
    // alone.
    ExpectFormats(Settings(false, false, true, c.right, c.column), {c.name, c.line, c.expected});
}

// Some lines ignore the column: without a remark the code just gets one blank at its end, and with
// blank code the remark follows a single blank. A bare apostrophe ends the line here, whereas with
// every setting off it gets a blank after it.
INSTANTIATE_TEST_SUITE_P(
    Table, RemarksFixed,
    ::testing::Values(
        FixedCase{"left_40", "MOVE X 'go", false, 40, "MOVE X" + Blanks(34) + "' go"},
        FixedCase{"right_40", "MOVE X 'go", true, 40, "MOVE X" + Blanks(30) + "' go"},
        FixedCase{"left_trims_first", "MOVE X    'go   ", false, 40,
                  "MOVE X" + Blanks(34) + "' go"},
        FixedCase{"right_trims_first", "MOVE X    'go   ", true, 40,
                  "MOVE X" + Blanks(30) + "' go"},
        FixedCase{"left_short_code", "A 'x", false, 40, "A" + Blanks(39) + "' x"},
        FixedCase{"no_remark_left", "A=B", false, 40, "A=B "},
        FixedCase{"no_remark_right", "A=B", true, 40, "A=B "},
        FixedCase{"empty_left", "", false, 40, " "}, FixedCase{"empty_right", "", true, 40, " "},
        FixedCase{"remark_only_left", "'only a remark", false, 40, " ' only a remark"},
        FixedCase{"remark_only_right", "'only a remark", true, 40, " ' only a remark"},
        FixedCase{"blank_code_left", "   'x", false, 40, " ' x"},
        FixedCase{"blank_code_right", "   'x", true, 40, " ' x"},
        FixedCase{"bare_apostrophe_left", "A=B '", false, 40, "A=B '"},
        FixedCase{"bare_apostrophe_right", "A=B '", true, 40, "A=B '"},
        FixedCase{"column_0_left", "MOVE X 'go", false, 0, "MOVE X ' go"},
        FixedCase{"column_0_right", "MOVE X 'go", true, 0, "MOVE X ' go"},
        FixedCase{"column_5_left", "MOVE X 'go", false, 5, "MOVE X ' go"},
        FixedCase{"column_5_right", "MOVE X 'go", true, 5, "MOVE X ' go"},
        FixedCase{"column_7_left", "MOVE X 'go", false, 7, "MOVE X ' go"},
        FixedCase{"column_8_left", "MOVE X 'go", false, 8, "MOVE X  ' go"},
        FixedCase{"negative_column", "MOVE X 'go", false, -3, "MOVE X ' go"},
        FixedCase{"realigned_to_the_other_side", "MOVE X" + Blanks(34) + "' go", true, 40,
                  "MOVE X" + Blanks(30) + "' go"}),
    [](const auto &info) { return std::string(info.param.name); });

// Operators must be padded before the remark is aligned. Padding makes the code 14 characters
// long, so 26 blanks lead to column 40 on the left, and 20 blanks plus the 6 of "' test" end there
// on the right. Aligned first, the remark would be pushed two columns too far.
TEST(FormatLine, AllSettingsTogether) {
    EXPECT_EQ(FormatLine("IF A<=B THEN 'test", Settings(true, true, true, false, 40)),
              "IF A <= B THEN" + Blanks(26) + "' test");
    EXPECT_EQ(FormatLine("IF A<=B THEN 'test", Settings(true, true, true, true, 40)),
              "IF A <= B THEN" + Blanks(20) + "' test");
    // The TABs become blanks first, and the one before the apostrophe is trimmed: 10 characters of
    // code and 10 blanks reach column 20.
    EXPECT_EQ(FormatLine("\tIF\tA<=B\t'\tx", Settings(true, true, true, false, 20)),
              " IF A <= B" + Blanks(10) + "' x");
}

// The bytes left out of the loop are those the rules act on. Remarks are not fixed here, since
// that setting would add a blank at the end of a line without a remark.
TEST(FormatLine, KeepsEveryByteValue) {
    std::string line;
    for (int c = 1; c < 256; ++c)
        if (c != '\'' && c != '=' && c != '<' && c != '>' && c != '"' && c != '\t')
            line += static_cast<char>(c);
    EXPECT_EQ(FormatLine(line, Settings(true, true, false)), line);
    // NUL is tested apart, with an explicit length, because a plain literal would end at it.
    EXPECT_EQ(FormatLine(std::string("A\0B", 3), Settings(false, false, false)),
              std::string("A\0B", 3));
}

// Only the blank is trimmed, and a TAB stops the trimming: "A\t " loses its last character, "A \t"
// loses nothing.
TEST(TrimTrailingSpaces, RemovesOnlyTrailingBlanks) {
    EXPECT_EQ(TrimTrailingSpaces(""), "");
    EXPECT_EQ(TrimTrailingSpaces("    "), "");
    EXPECT_EQ(TrimTrailingSpaces("  A B  "), "  A B");
    EXPECT_EQ(TrimTrailingSpaces("A\t "), "A\t");
    EXPECT_EQ(TrimTrailingSpaces("A \t"), "A \t");
}

// A pass adds its blank only if the neighbour on that side is neither a blank nor another operator
// character. So in "A<=B" the pass before '=' does nothing and the pass before '<' does the work.
// Quoted text is skipped, also when the quote is never closed.
TEST(PadOperators, EachPassPadsOneSideOfOneOperator) {
    EXPECT_EQ(PadOperatorsBefore("A=B=C", '='), "A =B =C");
    EXPECT_EQ(PadOperatorsBefore("=A", '='), " =A");
    EXPECT_EQ(PadOperatorsBefore("A<=B", '='), "A<=B");
    EXPECT_EQ(PadOperatorsBefore("A<=B", '<'), "A <=B");
    EXPECT_EQ(PadOperatorsBefore("A =B", '='), "A =B");
    EXPECT_EQ(PadOperatorsAfter("A=B=C", '='), "A= B= C");
    EXPECT_EQ(PadOperatorsAfter("A=", '='), "A= ");
    EXPECT_EQ(PadOperatorsAfter("A=>B", '='), "A=>B");
    EXPECT_EQ(PadOperatorsAfter("A=>B", '>'), "A=> B");
    EXPECT_EQ(PadOperatorsBefore("P\"x=y\"=Q", '='), "P\"x=y\" =Q");
    EXPECT_EQ(PadOperatorsAfter("P=\"x=y", '='), "P= \"x=y");
    EXPECT_EQ(PadOperatorsBefore("", '='), "");
}

// The one-pass padding inside FormatLine must agree with the six passes in
// their order, on any code part.
TEST(PadOperators, SixPassesAgreeWithFormatLine) {
    // The fixed seed repeats the same codes on every run with one standard library. Another
    // library may map the numbers to other codes, because the distributions are not specified
    // exactly.
    std::mt19937 random(20261216);
    // There is no apostrophe, because FormatLine would start a remark at it and the single passes
    // are compared on code alone. The quote and the TAB are there to reach unclosed strings and
    // the neighbour that is not a blank.
    const std::string alphabet = "AB =<>\"\t1";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 20000; ++round) {
        std::string code;
        // The length is drawn once, when the loop starts; zero gives an empty code, which is a
        // valid case.
        for (int i = length(random); i > 0; --i)
            code += alphabet[pick(random)];
        std::string passes = code;
        // All passes before an operator run ahead of those after it. "A<=B" becomes "A <=B" in the
        // pass for '<', then "A <= B" in the later pass for '='.
        for (const char op : {'=', '<', '>'})
            passes = PadOperatorsBefore(passes, op);
        for (const char op : {'=', '<', '>'})
            passes = PadOperatorsAfter(passes, op);
        // ASSERT ends the test at the first disagreement, so one fault does not fill the output
        // with thousands of reports; the brackets make blanks at the ends visible.
        ASSERT_EQ(FormatLine(code, Settings(false, true, false)), passes) << '[' << code << ']';
    }
}

// Formatting a formatted text again with the same settings changes nothing.
TEST(FormatLine, IsIdempotentUnderEverySetting) {
    // The lines pick out places where a second run could add something again: blanks after
    // apostrophes, padding at either end, open strings, and code of 45 characters that passes even
    // the widest column.
    const std::vector<std::string> lines = {
        "",
        "'",
        "\tMOVE\tX\t'tab rem",
        "IF A<=B THEN 'test",
        "A=B=C=D 'x=y",
        "X=\"a=b\"+Y=Z",
        "PRINT \"don't\" ' second",
        "X=\"open 'remark",
        "   'only a remark   ",
        "A=B '",
        "LONGER_THAN_THE_COLUMN_OF_TWENTY_CHARACTERS=1 'r",
        "=<>",
        "X ''",
    };
    // The four low bits are the four switches, so 0 to 15 covers every combination: 6, for
    // example, pads operators and fixes remarks on the left. Each is run with four columns and
    // every line.
    for (int bits = 0; bits < 16; ++bits) {
        for (const int column : {0, 8, 20, 40}) {
            const FormatSettings settings =
                Settings(bits & 1, bits & 2, bits & 4, bits & 8, column);
            for (const auto &line : lines) {
                // The first result need not equal the input; it must be a fixed point. With fixed
                // remarks this holds only if the old gap is trimmed before a new one is measured,
                // or the line would grow with each run.
                const std::string once = FormatLine(line, settings);
                EXPECT_EQ(FormatLine(once, settings), once)
                    << '[' << line << "] settings " << bits << " column " << column;
            }
        }
    }
}

} // namespace
} // namespace quillon
