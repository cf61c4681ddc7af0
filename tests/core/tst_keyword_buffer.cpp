// The keyword editor's working list in both modes, and the editor's rules
// for storing a word and for type-ahead.
#include "TestFiles.h"
#include "core/keywords/KeywordBuffer.h"
#include "system/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

using Lines = std::vector<std::string>;
using test::ReadBytes;

// Each test gets a fresh unsorted buffer and a folder of its own, which TearDown removes with
// everything in it.
class KeywordBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this fixture that run at the
        // same time in separate processes do not share files.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("quillon_kwbuf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string WriteFile(const std::string &name, const std::string &bytes) {
        const std::string path = (dir_ / name).string();
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a string. After a failed write the path is still returned.
        EXPECT_TRUE(test::WriteBytes(path, bytes)) << path;
        return path;
    }

    // The collator must be declared before the buffer: members are built in declaration order, and
    // the buffer's constructor is given this one.
    FoldingCollator collator_;
    KeywordBuffer buffer_{collator_};
    std::filesystem::path dir_;
};

TEST_F(KeywordBufferTest, UnsortedKeepsOrderDuplicatesAndEmptyEntries) {
    for (const char *entry : {"abs", "X", "CALL", "", "ABS", "abs"})
        buffer_.Add(entry);
    EXPECT_FALSE(buffer_.Sorted());
    EXPECT_EQ(buffer_.Entries(), (Lines{"abs", "X", "CALL", "", "ABS", "abs"}));
    // Rows is Entries plus one empty row at the end, so the six entries here give seven rows, even
    // though one of the entries is itself empty.
    EXPECT_EQ(buffer_.Rows(), (Lines{"abs", "X", "CALL", "", "ABS", "abs", ""}));
}

// Rows of fewer than two bytes are dropped, the rest are sorted without regard to case, and of
// equal rows the first survives. In the third case "A" is too short, "move" falls to the earlier
// "MOVE" and the second "MOVEABS" to the first, which leaves four.
TEST_F(KeywordBufferTest, CollectRowsSortsDropsShortRowsAndLaterDuplicates) {
    struct Case {
        Lines rows;
        Lines entries;
    };
    const Case cases[] = {
        // The uppermost of equal rows stays, whatever its case.
        {{"abs", "X", "CALL", "", "ABS"}, {"abs", "CALL"}},
        {{"ABS", "abs", "Abs"}, {"ABS"}},
        {{"MOVE", "ACCEL", "move", "MOVEABS", "AB", "A", "MOVEABS"},
         {"AB", "ACCEL", "MOVE", "MOVEABS"}},
        // Blanks are kept, so a blank row of two counts.
        {{"  ", "IF", " IF"}, {"  ", " IF", "IF"}},
        {{"", "X", "y"}, {}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        // The extra entry shows that CollectRows replaces the list and does not add to it. The
        // first round starts from an unsorted list, the later ones from a sorted one, because the
        // mode stays on.
        buffer_.Add("stale");
        buffer_.CollectRows(c.rows);
        EXPECT_TRUE(buffer_.Sorted());
        EXPECT_EQ(buffer_.Entries(), c.entries) << ::testing::PrintToString(c.rows);
    }
    // The editor's example: abs, CALL and one empty row.
    buffer_.CollectRows({"abs", "X", "CALL", "", "ABS"});
    EXPECT_EQ(buffer_.Rows(), (Lines{"abs", "CALL", ""}));
}

// SetSorted sorts what is already there and drops "ALPHA" as a later equal of "Alpha". After that
// Add puts each entry in its place and ignores equals. Unlike CollectRows, it has no minimum
// length: the empty entry and "b" are kept. Clear empties the list but leaves the mode on.
TEST_F(KeywordBufferTest, SortedModeStaysOnAndPlacesEveryLaterEntry) {
    buffer_.Add("zeta");
    buffer_.Add("Alpha");
    buffer_.Add("ALPHA");
    buffer_.SetSorted();
    EXPECT_EQ(buffer_.Entries(), (Lines{"Alpha", "zeta"}));
    buffer_.Add("beta");
    buffer_.Add("ZETA");
    buffer_.Add("alpha");
    buffer_.Add("");
    EXPECT_EQ(buffer_.Entries(), (Lines{"", "Alpha", "beta", "zeta"}));
    buffer_.Clear();
    EXPECT_TRUE(buffer_.Sorted());
    buffer_.Add("b");
    buffer_.Add("B");
    buffer_.Add("a");
    EXPECT_EQ(buffer_.Entries(), (Lines{"a", "b"}));
}

TEST_F(KeywordBufferTest, LoadFollowsTheModeOfTheList) {
    // CR LF, a lone LF and a lone CR each end a line, and the last line counts without an end.
    // That makes seven lines, two of them blank. In sorted mode the second blank, "ABS" and "move"
    // are dropped as later equals.
    const std::string path = WriteFile("k.txt", "MOVE\r\nabs\n\nABS\rCALL\r\n\r\nmove");
    buffer_.LoadFromFile(path);
    EXPECT_EQ(buffer_.Entries(), (Lines{"MOVE", "abs", "", "ABS", "CALL", "", "move"}));

    buffer_.Clear();
    buffer_.SetSorted();
    buffer_.LoadFromFile(path);
    // Blank lines come together as one empty entry at the top.
    EXPECT_EQ(buffer_.Rows(), (Lines{"", "abs", "CALL", "MOVE", ""}));
}

TEST_F(KeywordBufferTest, LoadOfAMissingFileThrowsAndAddsNothing) {
    buffer_.Add("KEEP");
    const std::string missing = (dir_ / "missing.txt").string();
    try {
        buffer_.LoadFromFile(missing);
        // Reached only if the load returns normally; without it a load that reports nothing would
        // pass.
        FAIL() << "no error";
    } catch (const FileOpenError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
    }
    EXPECT_EQ(buffer_.Entries(), (Lines{"KEEP"}));
}

TEST_F(KeywordBufferTest, SaveWritesSortedEntriesWithCrLf) {
    const std::string path = WriteFile("out.txt", "old content that must go\r\n");
    buffer_.CollectRows({"MOVE", "abs", "X", "", "ABS", "CALL"});
    buffer_.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "abs\r\nCALL\r\nMOVE\r\n");

    // Both rows are too short to be kept, so the list is empty. Saving it must leave a file of
    // zero bytes, not the three lines of the save before.
    buffer_.CollectRows({"", "Q"});
    buffer_.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "");

    const std::string badPath = (dir_ / "no-such-folder" / "k.txt").string();
    EXPECT_THROW(buffer_.SaveToFile(badPath), FileCreateError);
}

// Blanks count as characters and are not trimmed. The first case has 17 characters and loses the
// last four; "abcdefghijklm" has exactly 13 and stays whole.
TEST(KeywordEditorRules, WordToStoreUpperCasesAsciiAndCutsTo13) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc_defghijklmnop", "ABC_DEFGHIJKL"},
        {"moveabs", "MOVEABS"},
        {" if ", " IF "},
        {"\xE9t\xE9", "\xE9T\xE9"}, // only ASCII letters change
        {"abcdefghijklm", "ABCDEFGHIJKLM"},
        {"", ""},
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(WordToStore(typed), stored) << typed;
}

TEST(KeywordEditorRules, TypeAheadFindsTheFirstExactMatchFromTheTop) {
    // The key is made upper case but the rows are not: 'm' looks for 'M', passes "mod" in row 3
    // and stops at "MOVE" in row 5, before "MOD" in row 6. A blank finds the first empty row.
    const Lines rows{"abs", "CALL", "", "mod", "9X", "MOVE", "MOD", ""};
    struct Case {
        char key;
        std::optional<std::size_t> row;
    };
    const Case cases[] = {
        {'m', 5},
        {'M', 5},
        {'c', 1},
        {' ', 2},
        {'9', 4},
        {'a', std::nullopt}, // abs begins with a lower-case letter
        {'z', std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeAheadRow(rows, c.key), c.row) << c.key;
    // The only match may be the last row.
    EXPECT_EQ(TypeAheadRow({"abs", "call", "MOVE"}, 'm'), std::optional<std::size_t>(2));
    EXPECT_EQ(TypeAheadRow({}, 'm'), std::nullopt);
}

// Here the accented bytes E9 and C9 are equal, while WordToStore leaves such bytes alone. A text
// that is the beginning of another sorts before it, as "ab" does before "ABS".
TEST(FoldingCollatorTest, IgnoresCaseAndOrdersByFoldedBytes) {
    const FoldingCollator collator;
    EXPECT_EQ(collator.Compare("abs", "ABS"), 0);
    EXPECT_EQ(collator.Compare("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_LT(collator.Compare("ab", "ABS"), 0);
    EXPECT_LT(collator.Compare("", "a"), 0);
    EXPECT_GT(collator.Compare("b", "A"), 0);
}

} // namespace
} // namespace quillon
