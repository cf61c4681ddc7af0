#include "core/text/LineDiff.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quillon;

namespace {

// A text of `count` lines "Ln", those in `changed` becoming "ln"; every line
// ends in `end` but the last, which ends in `lastEnd`.
struct Made {
    std::string diff;
    std::vector<DiffHunk> hunks;
};

Made DiffOf(int count, const std::set<int> &changed, const std::string &end = "\n",
            const std::string &lastEnd = "\n", std::size_t memoryLimit = 1 << 20) {
    Made run;
    LineDiff diff(
        "a/t.TSK", "b/t.TSK", [&](std::string_view bytes) { run.diff += bytes; },
        [&](const DiffHunk &hunk) { run.hunks.push_back(hunk); }, 3, memoryLimit);
    for (int i = 1; i <= count; ++i) {
        std::string before = "L", after = changed.count(i) ? "l" : "L";
        before += std::to_string(i);
        after += std::to_string(i);
        diff.Add(before, after, i == count ? lastEnd : end);
    }
    diff.Finish();
    return run;
}

const std::string kHead = "--- a/t.TSK\n+++ b/t.TSK\n";

struct Case {
    const char *name;
    int count;
    std::set<int> changed;
    std::string expected; // after the two header lines; empty: no diff at all
};

class LineDiffCases : public ::testing::TestWithParam<Case> {};

TEST_P(LineDiffCases, MakesTheHunks) {
    const Case &c = GetParam();
    const Made run = DiffOf(c.count, c.changed);
    EXPECT_EQ(run.diff, c.expected.empty() ? "" : kHead + c.expected);
    // A tiny memory limit sends every hunk through the temporary file: the
    // same bytes.
    EXPECT_EQ(DiffOf(c.count, c.changed, "\n", "\n", 5).diff, run.diff);
}

INSTANTIATE_TEST_SUITE_P(
    LineDiff, LineDiffCases,
    ::testing::Values(
        Case{"NothingChanges", 5, {}, ""},
        Case{"OneLineInTheMiddle",
             9,
             {5},
             "@@ -2,7 +2,7 @@\n L2\n L3\n L4\n-L5\n+l5\n L6\n L7\n L8\n"},
        Case{"FirstAndLastLine", 2, {1, 2}, "@@ -1,2 +1,2 @@\n-L1\n-L2\n+l1\n+l2\n"},
        Case{"ASingleLineText", 1, {1}, "@@ -1 +1 @@\n-L1\n+l1\n"},
        // Six unchanged lines between two changes: one hunk; seven: two.
        Case{"CloseChangesShareAHunk",
             8,
             {1, 8},
             "@@ -1,8 +1,8 @@\n-L1\n+l1\n L2\n L3\n L4\n L5\n L6\n L7\n-L8\n+l8\n"},
        Case{
            "FarChangesSplit",
            9,
            {1, 9},
            "@@ -1,4 +1,4 @@\n-L1\n+l1\n L2\n L3\n L4\n@@ -6,4 +6,4 @@\n L6\n L7\n L8\n-L9\n+l9\n"},
        // Changes apart, one after the other: the old lines of each run, then
        // the new.
        Case{"RunsGroupTheirLines",
             4,
             {1, 2, 4},
             "@@ -1,4 +1,4 @@\n-L1\n-L2\n+l1\n+l2\n L3\n-L4\n+l4\n"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(LineDiff, KeepsEachLinesEnd) {
    // The headers end in LF; the task's lines keep CR LF on both sides.
    EXPECT_EQ(DiffOf(2, {2}, "\r\n", "\r\n").diff,
              kHead + "@@ -1,2 +1,2 @@\n L1\r\n-L2\r\n+l2\r\n");
}

TEST(LineDiff, LastLineWithoutEnd) {
    const std::string note = "\\ No newline at end of file\n";
    EXPECT_EQ(DiffOf(2, {2}, "\r\n", "").diff,
              kHead + "@@ -1,2 +1,2 @@\n L1\r\n-L2\n" + note + "+l2\n" + note);
    EXPECT_EQ(DiffOf(2, {1}, "\n", "").diff, kHead + "@@ -1,2 +1,2 @@\n-L1\n+l1\n L2\n" + note);
}

TEST(LineDiff, TellsEachHunk) {
    // Changes at 2 and 4 share a hunk; 20 stands alone, near the end.
    const Made run = DiffOf(21, {2, 4, 20});
    ASSERT_EQ(run.hunks.size(), 2u);
    EXPECT_EQ(run.hunks[0].start, 1u);
    EXPECT_EQ(run.hunks[0].count, 7u);
    EXPECT_EQ(run.hunks[0].firstChanged, 2u);
    EXPECT_EQ(run.hunks[0].lastChanged, 4u);
    EXPECT_EQ(run.hunks[0].changed, 2u);
    EXPECT_EQ(run.hunks[1].start, 17u);
    EXPECT_EQ(run.hunks[1].count, 5u);
    EXPECT_EQ(run.hunks[1].firstChanged, 20u);
    EXPECT_EQ(run.hunks[1].changed, 1u);

    // Without a writer the hunks are told all the same.
    std::vector<DiffHunk> told;
    LineDiff counting("a", "b", {}, [&](const DiffHunk &hunk) { told.push_back(hunk); });
    for (int i = 1; i <= 21; ++i)
        counting.Add("x", i == 2 || i == 4 || i == 20 ? "y" : "x", "\n");
    counting.Finish();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].start, 17u);
    EXPECT_EQ(counting.Hunks(), 2u);
}

} // namespace

namespace {

TEST(LineDiff, HeaderNames) {
    const struct {
        std::string path, name;
    } cases[] = {
        {"tasks/t.TSK", "a/tasks/t.TSK"},
        // A blank: a TAB ends the name, so patch reads it whole.
        {"my task, 1.TSK", "a/my task, 1.TSK\t"},
        // Bytes that would break the line or the quotes: quoted as git does.
        {"a\"b\\c.TSK", "\"a/a\\\"b\\\\c.TSK\""},
        {"x\ny\tz\x01.TSK", "\"a/x\\ny\\tz\\001.TSK\""},
        // Other bytes stay as they are.
        {"caf\xc3\xa9.TSK", "a/caf\xc3\xa9.TSK"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiffHeaderName("a/", c.path), c.name) << c.path;
}

} // namespace
