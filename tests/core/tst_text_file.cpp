/*
 * Checks the text reader and writer against real files in temporary folders. The reading tests
 * feed tables of byte strings through the in-memory splitter, the line reader, the whole-text
 * reader and the block reader, and expect them to agree on line breaks and on a NUL ending the
 * text. The writing tests compare the finished file byte for byte and count the folder's entries,
 * so a leftover temporary file is noticed. Failure tests expect the earlier file or folder to be
 * still there afterwards.
 */
#include "TestFiles.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#include <csignal>
#include <filesystem>
#include <optional>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;
using Lines = std::vector<std::string>;

namespace {

struct ReadCase {
    // Becomes the suffix of the generated test's name, so it must be unique in its table and hold
    // no blanks or punctuation.
    const char *name;
    std::string bytes;
    Lines lines;
};

class TextReading : public ::testing::TestWithParam<ReadCase> {};

// Strings with a NUL need an explicit length, because a plain literal would end at the NUL: in
// NulEndsText the 13 counts all bytes, with the NUL at offset 6. The literals in BytesAbove127 are
// split before "C" because C is a hex digit and would otherwise be taken into the \xb0 escape.
const ReadCase kReadCases[] = {
    {"Empty", "", {}},
    {"CrLf", "A=1\r\nB=2\r\n", {"A=1", "B=2"}},
    {"LfOnly", "A=1\nB=2\n", {"A=1", "B=2"}},
    {"CrOnly", "A=1\rB=2\r", {"A=1", "B=2"}},
    {"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"NoFinalBreak", "a\r\nb", {"a", "b"}},
    {"FinalBreakAddsNoLine", "a\r\n", {"a"}},
    {"EmptyLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"NulEndsText", std::string("ab\r\ncd\0ef\r\ngh", 13), {"ab", "cd"}},
    {"NulAtLineStart", std::string("ab\r\n\0cd", 7), {"ab"}},
    {"BytesAbove127",
     "\xe9t\xe9 \xb0"
     "C\x80\x81\xff\r\n",
     {"\xe9t\xe9 \xb0"
      "C\x80\x81\xff"}},
    {"TabsAndBlanksKept", "\tMOVE X  \r\n", {"\tMOVE X  "}},
};

TEST_P(TextReading, FileAndMemoryGiveTheSameLines) {
    const auto &c = GetParam();
    EXPECT_EQ(SplitLines(c.bytes), c.lines);
    TempDir dir;
    const std::string path = dir.Write("t.TSK", c.bytes);
    EXPECT_EQ(ReadTextLines(path), c.lines);
    // Read whole, the text stops where the lines do, and the NUL is found.
    std::optional<std::uint64_t> nul;
    EXPECT_EQ(SplitLines(ReadTextBytes(path, &nul)), c.lines);
    const auto at = c.bytes.find('\0');
    EXPECT_EQ(nul, at == std::string::npos ? std::nullopt : std::optional<std::uint64_t>(at));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextReading, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextReading, CrLfSplitAcrossReadBuffers) {
    // A CR at the very end of one buffer and its LF at the start of the next
    // must still make one line break.
    TempDir dir;
    // 65535 bytes plus the CR make exactly 65536, so the LF is the first byte of the second 64 KB.
    // Counting the two as separate breaks would give an extra empty line and a size of 3.
    std::string bytes(65535, 'x');
    bytes += "\r\nnext\r\n";
    const Lines lines = ReadTextLines(dir.Write("big.TSK", bytes));
    // Stops the test here on a wrong count, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 65535u);
    EXPECT_EQ(lines[1], "next");
}

// Reading by blocks: whole lines as they stand in the file, for a reader
// that hands them to several threads.
struct BlockCase {
    const char *name;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BlockCase. Failures then print the short name instead of a dump of the object.
void PrintTo(const BlockCase &c, std::ostream *os) {
    *os << c.name;
}

// Short lines with every kind of break, some empty, in a seeded order.
std::string MixedLines(std::size_t size) {
    // CR LF stands twice, so half of the four choices give it.
    static const char *const kBreaks[] = {"\r\n", "\n", "\r", "\r\n"};
    std::string bytes;
    unsigned state = 19;
    while (bytes.size() < size) {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same text on every
        // run, so a failure can be repeated.
        state = state * 1103515245u + 12345u;
        // The length runs from 0 to 89. A length of 0 gives an empty line, or, when a lone CR came
        // before and an LF is picked next, joins the two into one CR LF.
        bytes += std::string((state >> 16) % 90, static_cast<char>('a' + (state >> 8) % 26));
        bytes += kBreaks[(state >> 24) % 4];
    }
    return bytes;
}

const std::string k64KLine(65535, 'x'); // its break starts at the end of a 64 KB read

// Must stay below k64KLine: objects in one source file are initialised in the order they are
// defined, and some cases copy that string.
const BlockCase kBlockCases[] = {
    {"Empty", ""},
    {"LfOnly", "A=1\nB=2\n"},
    {"CrOnly", "A=1\rB=2\r"},
    {"CrLf", "A=1\r\nB=2\r\n"},
    {"Mixed", "a\r\nb\nc\rd\n\re"},
    {"LoneCrFirst", "\rA\r\nB"},
    {"LoneCrLast", "A\r\nB\r"},
    {"CrsInARow", "\r\r\r\n\r"},
    {"EmptyLines", "\r\n\r\n\n\n"},
    {"NoFinalBreak", "abc\r\ndef"},
    {"NulInTheMiddle", std::string("ab\r\ncd\0ef\r\ngh", 13)},
    {"NulBetweenCrAndLf", std::string("ab\r\0\ncd", 7)},
    {"NulFirst", std::string("\0ab\r\n", 5)},
    {"CrLfAround64K", k64KLine + "\r\ny\r\n"},
    {"LoneCrAt64K", k64KLine + "\rnext"},
    {"LongLines", std::string(150000, 'L') + "\r\n" + std::string(70000, 'M') + "\rx\n"},
    {"ManyMixed", MixedLines(200000)},
    {"ManyMixedThenNul", MixedLines(100000) + std::string(1, '\0') + MixedLines(1000)},
};

class BlockReading : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockReading, BlocksAreTheTextCutAfterWholeLines) {
    const std::string &bytes = GetParam().bytes;
    TempDir dir;
    const std::string path = dir.Write("t.TSK", bytes);
    // Reading line by line gives the reference for both the lines and the NUL offset, which is
    // asked for only after the loop has reached the end.
    TextLineReader byLines(path);
    Lines lines;
    for (std::string line; byLines.Next(line);)
        lines.push_back(line);
    // Without a NUL, find returns npos and substr takes the whole string.
    const std::string text = bytes.substr(0, bytes.find('\0'));

    // The tiny sizes ask for cuts inside lines and between a CR and its LF, where the reader must
    // go on to a whole line break. 65536 asks for blocks as large as a 64 KB read.
    for (const std::size_t want : {1u, 2u, 3u, 7u, 65536u}) {
        SCOPED_TRACE("want " + std::to_string(want));
        TextLineReader reader(path);
        TextBlock block;
        std::vector<std::string> blocks;
        while (reader.NextBlock(block, want)) {
            // Leaving the test at an empty block also keeps a reader that returns them without end
            // from looping forever, and makes back() and front() below valid.
            ASSERT_GT(block.Size(), 0u) << "an empty block after " << blocks.size();
            blocks.emplace_back(block.View());
        }
        EXPECT_FALSE(reader.NextBlock(block, want)) << "more after the end";

        std::string joined;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            joined += blocks[i];
            // The last block may end without a line break, as in NoFinalBreak, so only the cuts
            // between blocks are checked.
            if (i + 1 == blocks.size())
                break;
            const char last = blocks[i].back();
            EXPECT_TRUE(last == '\r' || last == '\n') << "block " << i << " ends inside a line";
            EXPECT_FALSE(last == '\r' && blocks[i + 1].front() == '\n')
                << "block " << i << " ends between a CR and its LF";
        }
        // Compared inside EXPECT_TRUE so that a failure prints two sizes rather than hundreds of
        // kilobytes of text.
        EXPECT_TRUE(joined == text)
            << joined.size() << " bytes read, " << text.size() << " in the text";
        EXPECT_EQ(SplitLines(joined), lines);
        EXPECT_EQ(reader.NulOffset(), byLines.NulOffset());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockReading, ::testing::ValuesIn(kBlockCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextReading, MissingFileOrFolderReportsTheExactText) {
    TempDir dir;
    const std::string missing = dir.File("nothere.TSK");
    try {
        ReadTextLines(missing);
        FAIL() << "no error";
    } catch (const FileOpenError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }
    // A folder exists, and on Linux opening one for reading can succeed, so this needs the same
    // error by another route than a missing file.
    EXPECT_THROW(ReadTextLines(dir.Path().string()), FileOpenError);
    EXPECT_THROW(ReadTextBytes(missing), FileOpenError);
    EXPECT_THROW(ReadTextBytes(dir.Path().string()), FileOpenError);
}

TEST(TextWriting, EveryLineEndsInCrLfAndBytesAreKept) {
    TempDir dir;
    const std::string path = dir.File("out.HTML");
    // The third line is not valid UTF-8, so a conversion of the text on its way out would change
    // it.
    WriteTextLines(path, {"<pre>", "", "\xe9\x80\xff", "last"});
    EXPECT_EQ(ReadBytes(path), "<pre>\r\n\r\n\xe9\x80\xff\r\nlast\r\n");
    // An empty list must empty the existing file, without leaving a single CR LF.
    WriteTextLines(path, {});
    EXPECT_EQ(ReadBytes(path), "");
}

// Lines, blocks and the parts of a long line, small ones gathered and large
// ones written as they are: the file holds them in the order they came, and
// the default sink puts parts together into whole lines.
TEST(TextWriting, LinesBlocksAndPartsOfEverySizeKeepTheirOrder) {
    const std::string big(1 << 20, 'B');
    const std::string atEdge(32 * 1024, 'E'); // where a part stops being copied
    // The sizes lie on both sides of the edge: atEdge.substr(1) has 32767 bytes and atEdge 32768.
    // The list ends with a line break so that the block added after it starts on a new line.
    const std::vector<std::string> parts = {"ab",
                                            "c",
                                            "\r\n",
                                            atEdge.substr(1),
                                            atEdge,
                                            "d",
                                            big,
                                            "e",
                                            "\r\n",
                                            big.substr(7) + "\r\n",
                                            std::string(250 * 1024, 'F'),
                                            std::string(20 * 1024, 'G'),
                                            "\r\n"};
    TempDir dir;
    const std::string path = dir.File("out.HTML");
    std::string expected;
    {
        AtomicTextWriter writer(path);
        writer.AddLine("first");
        expected += "first\r\n";
        for (const auto &part : parts) {
            writer.AddPart(part);
            expected += part;
        }
        writer.AddBlock("x\r\ny\r\n");
        writer.AddLine("last");
        expected += "x\r\ny\r\nlast\r\n";
        writer.Commit();
    }
    EXPECT_TRUE(ReadBytes(path) == expected)
        << ReadBytes(path).size() << " bytes written, " << expected.size() << " expected";

    Lines lines;
    // The first three parts, "ab", "c" and CR LF, must come out as the one line "abc".
    VectorLineSink gathered(lines);
    std::string joined;
    for (const auto &part : parts) {
        gathered.AddPart(part);
        joined += part;
    }
    EXPECT_TRUE(lines == SplitLines(joined)) << lines.size() << " lines gathered";
}

TEST(TextWriting, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("demo.TSK", "old text\r\n");
    WriteTextLines(path, {"new"});
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    // The value-initialised iterator is the end, so this counts the folder's entries. A leftover
    // temporary file would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

#ifndef _WIN32
// File modes are POSIX's; Windows keeps attributes and ACLs through
// ReplaceFileW.
TEST(TextWriting, KeepsTheModeOfTheFileItReplaces) {
    TempDir dir;
    const std::string path = dir.Write("script.TSK", "x\r\n");
    // These bits add up to 0640, which differs from the 0644 a new file gets under the common
    // umask of 022, so a mode that was not carried over shows.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    WriteTextLines(path, {"y"});
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

TEST(TextWriting, FolderThatDoesNotExistFailsWithTheExactText) {
    TempDir dir;
    const std::string path = dir.File("no/such/folder/page.HTML");
    try {
        WriteTextLines(path, {"x"});
        FAIL() << "no error";
    } catch (const FileCreateError &e) {
        // The message must name the path the caller gave, not that of a temporary file.
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
}

TEST(TextWriting, TargetThatIsAFolderFailsAndTheFolderStays) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("page.HTML"));
    EXPECT_THROW(WriteTextLines(dir.File("page.HTML"), {"x"}), FileCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("page.HTML")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

#ifndef _WIN32
// RLIMIT_FSIZE stands in for a full disk; Windows has no such limit.
TEST(TextWriting, WriteThatRunsOutOfRoomLeavesTheOldFileByteForByte) {
    TempDir dir;
    const std::string old = "the earlier page\r\nstays whole\r\n";
    const std::string path = dir.Write("page.HTML", old);

    // Limit the size of files this process may write, so the write fails
    // part-way as on a full disk.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);

    // With its CR LF each line takes 72 bytes, 720,000 in all, far past the limit of 4096.
    std::vector<std::string> lines(10000, std::string(70, 'x'));
    // Must not become an ASSERT: leaving here would skip the restoring below, and the limit and
    // signal setting hold for the whole process, later tests included.
    EXPECT_THROW(WriteTextLines(path, lines), FileCreateError);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
#endif

TEST(TextWriting, UncommittedWriterLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.Write("k.TXT", "ABS\r\n");
    {
        AtomicTextWriter writer(path);
        writer.AddLine("half");
        // destroyed without Commit, as when a command fails half-way
    }
    EXPECT_EQ(ReadBytes(path), "ABS\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace

TEST(TextReading, TellsWhereTheNulCutTheText) {
    struct Case {
        std::string bytes;
        std::optional<std::uint64_t> offset;
    };
    const std::string far(300000, 'x'); // past the first read buffer
    // The offset counts from the start of the file, not of the line or buffer. In the last case
    // CR, LF, "a" and "b" follow the 300,000 bytes, so the NUL is at 300,004.
    const Case cases[] = {
        {"a\r\nb\r\n", std::nullopt},
        {std::string("ab\r\ncd\0ef", 9), 6},
        {std::string("\0", 1), 0},
        {far + std::string("\r\nab\0", 5), far.size() + 4},
    };
    TempDir dir;
    for (const auto &c : cases) {
        // Starts with a wrong value so that the first case shows the reader clearing it when there
        // is no NUL.
        std::optional<std::uint64_t> offset = 12345;
        ReadTextLines(dir.Write("t.TSK", c.bytes), &offset);
        EXPECT_EQ(offset, c.offset) << c.bytes.size();
    }
}
