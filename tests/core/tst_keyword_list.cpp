/*
 * Keyword lookup and loading from a file are checked through the same list type. Lookup tests
 * build a list from literal entries and ask Contains, which ignores case but compares the whole
 * word, blanks included. File tests write exact bytes, load them and compare Entries with the
 * stored lines, so they also show that folding does not alter what is kept.
 */
#include "TestFiles.h"
#include "core/keywords/KeywordList.h"
#include "system/Errors.h"

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::TempDir;

namespace {

TEST(KeywordLookup, WholeWordWithoutRegardToCase) {
    const KeywordList list({"abs", "MOVE", "Wait", " SPEED", "GO TO", "", "\xc9T\xc9"});
    struct {
        const char *word;
        bool found;
    } cases[] = {
        {"ABS", true},  {"Abs", true},       {"abs", true},       {"move", true},    {"WAIT", true},
        {"MOV", false}, {"MOVES", false},    {"SPEED", false},    {" SPEED", true},  {"GO", false},
        {"", false},    {"\xe9t\xe9", true}, {"\xc9t\xe9", true}, {"ET\xc9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list.Contains(c.word), c.found) << '"' << c.word << '"';
}

// The distance between the two cases is not constant: 8A to 9A is 10 hex, 9F to FF is 60. D7 and
// F7 lie 20 hex apart, like many letter pairs, yet must stay distinct.
TEST(KeywordLookup, Windows1252LettersOutsideLatin1Fold) {
    const KeywordList list({"\x8a\x8c\x8e\x9f"});         // Š Œ Ž Ÿ
    EXPECT_TRUE(list.Contains("\x9a\x9c\x9e\xff"));       // š œ ž ÿ
    EXPECT_FALSE(KeywordList({"\xd7"}).Contains("\xf7")); // × and ÷ are no pair
}

TEST(KeywordLookup, EmptyListMarksNothing) {
    EXPECT_FALSE(KeywordList().Contains("IF"));
    EXPECT_FALSE(KeywordList({"", ""}).Contains(""));
}

TEST(KeywordLookup, LongListsAndLongWords) {
    std::vector<std::string> entries;
    // The entries end at KW9999, so "kw10000" is KW1000 with one digit too many and must not match
    // it.
    for (int i = 0; i < 10000; ++i)
        entries.push_back("KW" + std::to_string(i));
    entries.push_back(std::string(200, 'L'));
    const KeywordList list(std::move(entries));
    EXPECT_TRUE(list.Contains("kw9999"));
    EXPECT_FALSE(list.Contains("kw10000"));
    EXPECT_TRUE(list.Contains(std::string(200, 'l')));
    EXPECT_FALSE(list.Contains(std::string(201, 'l')));
}

TEST(KeywordFile, EntriesAreTheFileLinesInOrderUnchanged) {
    TempDir dir;
    KeywordList list;
    list.LoadFromFile(dir.Write("K.TXT", "IF\r\nthen\n ELSE \rIF\r\n\r\nLAST"));
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"IF", "then", " ELSE ", "IF", "", "LAST"}));
    EXPECT_TRUE(list.Contains("THEN"));
    EXPECT_FALSE(list.Contains("ELSE"));
    EXPECT_TRUE(list.Contains("last"));
}

TEST(KeywordFile, NulEndsTheListAndAFailedLoadChangesNothing) {
    TempDir dir;
    KeywordList list;
    // The length is given because a string built from the bare literal would stop at the NUL. The
    // 17 bytes include it; the line it cuts keeps "TH", and GOTO is never read.
    list.LoadFromFile(dir.Write("K.TXT", std::string("IF\r\nTH\0EN\r\nGOTO\r\n", 17)));
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"IF", "TH"}));
    EXPECT_THROW(list.LoadFromFile(dir.File("missing.TXT")), FileOpenError);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"IF", "TH"}));
}

} // namespace
