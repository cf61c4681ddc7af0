#include "TempDir.h"
#include "app/ChunkedLines.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using namespace quillon;
using quillon::test::TempDir;
using Lines = std::vector<std::string>;

namespace {

// Each line becomes its length and the line reversed: a line out of place or
// cut at a chunk's edge shows.
std::string_view Turn(LineScratch &scratch, std::string_view line) {
    scratch.first = std::to_string(line.size()) + ":";
    scratch.first.append(line.rbegin(), line.rend());
    return scratch.first;
}

Lines Expected(const Lines &lines) {
    Lines out;
    LineScratch scratch;
    for (const auto &line : lines)
        out.emplace_back(Turn(scratch, line));
    return out;
}

Lines ManyLines() {
    Lines lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back(i % 7 == 0 ? std::string() : "LINE " + std::to_string(i) + " = X'A");
    lines[12345] = std::string(300 * 1024, 'L'); // longer than a chunk
    return lines;
}

struct TurnCase {
    const char *name;
    std::string bytes;
    Lines lines;
};

class TurningLines : public ::testing::TestWithParam<TurnCase> {};

std::string CrLf(const Lines &lines) {
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

TEST_P(TurningLines, EveryThreadCountGivesTheLinesInOrder) {
    TempDir dir;
    const std::string path = dir.Write("t.TSK", GetParam().bytes);
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        TextLineReader reader(path);
        Lines out;
        VectorLineSink sink(out);
        TurnLines(reader, Turn, sink, threads);
        EXPECT_EQ(out, Expected(GetParam().lines)) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Tasks, TurningLines,
                         ::testing::Values(TurnCase{"Empty", "", {}},
                                           TurnCase{"OneLineNoBreak", "A=1", {"A=1"}},
                                           TurnCase{"BlankLines", "\r\n\n\r", {"", "", ""}},
                                           TurnCase{"Many", CrLf(ManyLines()), ManyLines()}),
                         [](const auto &info) { return std::string(info.param.name); });

// Fails like a full disk after some lines.
class FailingSink : public LineSink {
public:
    void AddLine(std::string_view) override {
        if (++lines_ > 5000)
            throw FileCreateError("out.HTML");
    }

private:
    int lines_ = 0;
};

TEST(TurningLinesFails, AnErrorOfTheSinkOrOfATurnStopsTheRunAndIsThrown) {
    TempDir dir;
    const std::string path = dir.Write("t.TSK", CrLf(ManyLines()));
    for (const unsigned threads : {1u, 2u, 4u}) {
        {
            TextLineReader reader(path);
            FailingSink sink;
            EXPECT_THROW(TurnLines(reader, Turn, sink, threads), FileCreateError) << threads;
        }
        {
            TextLineReader reader(path);
            Lines out;
            VectorLineSink sink(out);
            const LineTurn failing = [](LineScratch &scratch, std::string_view line) {
                if (line == "LINE 20000 = X'A")
                    throw std::bad_alloc();
                return Turn(scratch, line);
            };
            EXPECT_THROW(TurnLines(reader, failing, sink, threads), std::bad_alloc) << threads;
            EXPECT_LE(out.size(), 20000u); // nothing from the failing line on
        }
    }
}

} // namespace
