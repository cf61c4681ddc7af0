#include "TestFiles.h"
#include "core/text/ByteRuns.h"
#include "core/text/ChunkedLines.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace quillon;
using quillon::test::TempDir;
using Lines = std::vector<std::string>;

namespace {

// Each line becomes its length and the line reversed: a line out of place or
// cut at a chunk's edge shows.
std::string Turned(std::string_view line) {
    std::string out = std::to_string(line.size()) + ":";
    out.append(line.rbegin(), line.rend());
    return out;
}

class Reversing : public LineTurn {
  public:
    void Into(LineScratch &, std::string_view line, ByteBuffer &out) const override {
        const std::string turned = Turned(line);
        ByteWriter writer(out, turned.size());
        std::memcpy(writer.Cursor(), turned.data(), turned.size());
        writer.Advance(writer.Cursor() + turned.size());
        writer.Commit();
    }
    // Three bytes at a time, so the sink must put a long line's output
    // together from many parts.
    void To(LineScratch &, std::string_view line, PieceSink &sink) const override {
        const std::string turned = Turned(line);
        for (std::size_t at = 0; at < turned.size(); at += 3)
            sink.Put(std::string_view(turned).substr(at, 3));
    }
};

// The same, after the line's number in the task: a chunk that counts its
// lines wrongly shifts every line after it.
class Numbering : public Reversing {
  public:
    bool NeedsLineNumbers() const override { return true; }
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override {
        const std::string number = std::to_string(scratch.lineNumber) + "|";
        ByteWriter writer(out, number.size());
        std::memcpy(writer.Cursor(), number.data(), number.size());
        writer.Advance(writer.Cursor() + number.size());
        writer.Commit();
        Reversing::Into(scratch, line, out);
    }
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override {
        sink.Put(std::to_string(scratch.lineNumber) + "|");
        Reversing::To(scratch, line, sink);
    }
};

Lines Expected(const Lines &lines, bool numbered = false) {
    Lines out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back((numbered ? std::to_string(i + 1) + "|" : std::string()) + Turned(lines[i]));
    return out;
}

constexpr std::size_t kLong = 300 * 1024; // longer than a chunk of 256 KB
constexpr std::size_t k64K = 64 * 1024;

Lines ManyLines() {
    Lines lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back(i % 7 == 0 ? std::string() : "LINE " + std::to_string(i) + " = X'A");
    lines[12345] = std::string(kLong, 'L');
    return lines;
}

std::string CrLf(const Lines &lines) {
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A long line whose bytes tell where they stand.
std::string LongLine(char first, std::size_t size) {
    std::string line(size, first);
    for (std::size_t i = 0; i < size; i += 1000)
        line[i] = static_cast<char>('a' + (i / 1000) % 26);
    return line;
}

struct TurnCase {
    std::string name;
    std::string bytes;
    Lines lines;
    std::optional<std::uint64_t> nul = std::nullopt;
};

void PrintTo(const TurnCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<TurnCase> TurnCases() {
    std::vector<TurnCase> cases = {
        {"Empty", "", {}},
        {"OneLineNoBreak", "A=1", {"A=1"}},
        {"BlankLines", "\r\n\n\r", {"", "", ""}},
        {"Many", CrLf(ManyLines()), ManyLines()},
        {"MixedBreaks", "a\r\nb\nc\rd\n\re\r\r\nf\r", {"a", "b", "c", "d", "", "e", "", "f"}},
        {"LoneCrAtTheEnd", "a\r\nb\r", {"a", "b"}},
        {"NulInTheMiddle", std::string("A\r\nB\0C\r\nD", 9), {"A", "B"}, 4},
        {"NulAtTheStart", std::string("\0A\r\n", 4), {}, 0},
        {"NulAfterABreak", std::string("A\r\n\0B", 5), {"A"}, 3},
    };
    // A CR LF pair whose CR ends a read of 64 KB and whose LF begins the next,
    // alone or after a short line, and a CR there with no LF after it.
    for (const std::size_t before : {k64K - 2, k64K - 1, k64K}) {
        const std::string x(before, 'x');
        const std::string size = std::to_string(before);
        cases.push_back({"CrLfAt" + size, x + "\r\nnext\r\n", {x, "next"}});
        const std::string y(before - 3, 'y');
        cases.push_back({"ShortThenCrLfAt" + size, "a\r\n" + y + "\r\nnext", {"a", y, "next"}});
        cases.push_back({"LoneCrAt" + size, x + "\rnext\n", {x, "next"}});
    }
    // Lines longer than a chunk: two in a row, first, last, with CR breaks,
    // and one that a NUL cuts.
    const std::string one = LongLine('P', kLong);
    const std::string two = LongLine('Q', kLong + 100 * 1024);
    cases.push_back(
        {"TwoLongLinesInARow", one + "\r\n" + two + "\nshort\r\n", {one, two, "short"}});
    cases.push_back({"LongLineFirst", one + "\r\nA\r\nB", {one, "A", "B"}});
    cases.push_back({"LongLineLast", "A\r\nB\r\n" + two, {"A", "B", two}});
    cases.push_back({"LongLinesWithCrBreaks", one + "\r" + two + "\r\r\n", {one, two, ""}});
    cases.push_back({"LongLinesBetweenShortOnes",
                     CrLf({"s1", "s2"}) + one + "\r\n" + CrLf({"s3"}) + two + "\r\n" + CrLf({"s4"}),
                     {"s1", "s2", one, "s3", two, "s4"}});
    const std::string cut = one.substr(0, 200 * 1024);
    cases.push_back({"NulInsideALongLine",
                     "A\r\n" + cut + std::string(1, '\0') + one,
                     {"A", cut},
                     3 + cut.size()});
    cases.push_back({"NulAfterLongLines",
                     one + "\r\n" + two + "\r\n" + std::string(1, '\0') + "B",
                     {one, two},
                     one.size() + two.size() + 4});
    return cases;
}

// The lines of a block counted sixteen bytes at a time, against the walk
// that splits them, with breaks on both sides of each sixteen's edge.
TEST(CountingLines, SameAsTheWalk) {
    std::vector<std::string> blocks = {"", "a", "\r", "\n", "\r\n", "\n\r", "a\r\n\r\rb"};
    for (const std::size_t at : {14u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        for (const char *breaks : {"\r\n", "\r", "\n", "\n\r", "\r\r\n"}) {
            const std::string head(at, 'x');
            blocks.push_back(head + breaks);
            blocks.push_back(head + breaks + "tail");
            blocks.push_back(head + breaks + std::string(20, 'y') + "\r\n");
        }
    }
    // More breaks than a byte counts, in every lane: sixteen bytes at a time
    // for thousands of rounds.
    blocks.push_back(std::string(10000, '\n'));
    std::string mixed;
    while (mixed.size() < 9000)
        mixed += "\r\n\r\n\n\r";
    blocks.push_back(mixed);
    for (const auto &block : blocks) {
        std::size_t walked = 0;
        runs::ForEachLine(block, [&walked](std::string_view) { ++walked; });
        EXPECT_EQ(runs::CountLines(block), walked) << block.size() << " bytes";
    }
}

class TurningLines : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurningLines, EveryThreadCountGivesTheLinesInOrder) {
    TempDir dir;
    const std::string path = dir.Write("t.TSK", GetParam().bytes);
    for (const bool numbered : {false, true}) {
        const Lines expected = Expected(GetParam().lines, numbered);
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            TextLineReader reader(path);
            Lines out;
            VectorLineSink sink(out);
            if (numbered)
                TurnLines(reader, Numbering(), sink, threads);
            else
                TurnLines(reader, Reversing(), sink, threads);
            EXPECT_TRUE(out == expected)
                << threads << " threads" << (numbered ? ", numbered: " : ": ") << out.size()
                << " lines, " << expected.size() << " expected";
            EXPECT_EQ(reader.NulOffset(), GetParam().nul) << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tasks, TurningLines, ::testing::ValuesIn(TurnCases()),
                         [](const auto &info) { return info.param.name; });

// Fails like a full disk once `lines` lines are written.
class FailingSink : public LineSink {
  public:
    explicit FailingSink(int lines) : limit_(lines) {}
    void AddLine(std::string_view) override {
        if (++lines_ > limit_)
            throw FileCreateError("out.HTML");
    }

  private:
    const int limit_;
    int lines_ = 0;
};

// Fails at one short line, or part-way through a long line's pieces.
class FailingTurn : public Reversing {
  public:
    explicit FailingTurn(std::string_view at) : at_(at) {}
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override {
        if (line == at_)
            throw std::bad_alloc();
        Reversing::Into(scratch, line, out);
    }
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override {
        if (line != at_)
            return Reversing::To(scratch, line, sink);
        sink.Put("half of it");
        throw std::bad_alloc();
    }

  private:
    std::string at_;
};

TEST(TurningLinesFails, AnErrorOfTheSinkOrOfATurnStopsTheRunAndIsThrown) {
    TempDir dir;
    const Lines lines = ManyLines();
    const Lines expected = Expected(lines);
    const std::string path = dir.Write("t.TSK", CrLf(lines));
    const auto isStart = [&](const Lines &out) {
        return out.size() <= expected.size() &&
               std::equal(out.begin(), out.end(), expected.begin());
    };
    for (const unsigned threads : {1u, 2u, 4u}) {
        // The sink fails at a short line, then at the long line 12345.
        for (const int limit : {5000, 12345}) {
            TextLineReader reader(path);
            FailingSink sink(limit);
            EXPECT_THROW(TurnLines(reader, Reversing(), sink, threads), FileCreateError)
                << threads << " threads, sink failing after " << limit;
        }
        {
            TextLineReader reader(path);
            Lines out;
            VectorLineSink sink(out);
            EXPECT_THROW(TurnLines(reader, FailingTurn("LINE 20000 = X'A"), sink, threads),
                         std::bad_alloc)
                << threads;
            EXPECT_LE(out.size(), 20000u) << threads; // nothing from the failing line on
            EXPECT_TRUE(isStart(out)) << threads;
        }
        {
            // Every line before the long one is out before it is turned;
            // nothing of it reaches the sink.
            TextLineReader reader(path);
            Lines out;
            VectorLineSink sink(out);
            EXPECT_THROW(TurnLines(reader, FailingTurn(lines[12345]), sink, threads),
                         std::bad_alloc)
                << threads;
            EXPECT_EQ(out.size(), 12345u) << threads;
            EXPECT_TRUE(isStart(out)) << threads;
        }
    }
}

} // namespace
