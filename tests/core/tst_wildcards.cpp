// The rules of wildcards the program expands itself on Windows: which
// arguments of a command line stood in quotes, and what a pattern matches.
#include "system/Wildcards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

struct QuotedCase {
    const char *label;
    std::wstring line;
    std::vector<bool> quoted; // the program's name first
};

class Quoted : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(Quoted, MarksEachArgumentThatStoodInQuotes) {
    EXPECT_EQ(QuotedArguments(GetParam().line), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Quoted,
    ::testing::Values(
        QuotedCase{"plain", L"q.exe --auto *.tsk", {false, false, false}},
        QuotedCase{"quoted_pattern", L"q.exe \"*.tsk\" *.tsk", {false, true, false}},
        QuotedCase{"quoted_program", L"\"C:\\my tools\\q.exe\" a*", {true, false}},
        QuotedCase{"quotes_in_the_middle", L"q.exe my\" \"t*.tsk x", {false, true, false}},
        QuotedCase{"blanks_and_tabs", L"q.exe  \t a?.tsk\t ", {false, false}},
        // 2n + 1 backslashes: n of them and a literal quote, which groups nothing.
        QuotedCase{"escaped_quote", L"q.exe a\\\"b* c", {false, false, false}},
        // 2n backslashes: n of them, and the quote groups.
        QuotedCase{"backslashes_then_quote", L"q.exe \"dir\\\\\" *", {false, true, false}},
        QuotedCase{"backslashes_alone", L"q.exe dir\\\\*.tsk", {false, false}},
        QuotedCase{"doubled_quote_inside", L"q.exe \"a\"\"b c\" d", {false, true, false}},
        QuotedCase{"empty_argument", L"q.exe \"\" *", {false, true, false}},
        QuotedCase{"unclosed_quote", L"q.exe \"a b *", {false, true}},
        QuotedCase{"program_alone", L"q.exe", {false}}),
    [](const auto &info) { return std::string(info.param.label); });

struct MatchCase {
    const wchar_t *pattern;
    const wchar_t *name;
    bool matches;
};

TEST(Wildcard, MatchesTheWholeName) {
    const MatchCase cases[] = {
        {L"*.TSK", L"A.TSK", true},
        {L"*.TSK", L".TSK", true},
        {L"*.TSK", L"A.TSKX", false}, // no short-name match
        {L"*.TSK", L"A.TSK.BAK", false},
        {L"?.TSK", L"A.TSK", true},
        {L"?.TSK", L"AB.TSK", false},
        {L"?.TSK", L".TSK", false},
        {L"*", L"", true},
        {L"*", L"ANY NAME", true},
        {L"A*B*C", L"AXBYBZC", true},
        {L"A*B*C", L"AXBYC D", false},
        {L"**.T?K", L"X.TSK", true},
        {L"ABC", L"abc", false}, // letter case counts here: folded before
        {L"\u0417?", L"\u0417\u0430", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << "case " << (&c - cases);
}

TEST(Wildcard, QuestionMarkTakesOneCharacterOutsideTheBmp) {
    // U+1F600 as UTF-16 (two units) where wchar_t is 16 bits, one unit elsewhere.
    const std::wstring face = sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}
                                                   : std::wstring{wchar_t(0x1F600)};
    EXPECT_TRUE(MatchesWildcard(L"?.TSK", face + L".TSK"));
    EXPECT_FALSE(MatchesWildcard(L"??.TSK", face + L".TSK"));
    EXPECT_TRUE(MatchesWildcard(L"*?.TSK", face + L".TSK"));
}

TEST(Wildcard, HoldsWildcard) {
    EXPECT_TRUE(HoldsWildcard(L"*.tsk"));
    EXPECT_TRUE(HoldsWildcard(L"a?"));
    EXPECT_FALSE(HoldsWildcard(L"tasks\\a.tsk"));
}

} // namespace
} // namespace quillon
