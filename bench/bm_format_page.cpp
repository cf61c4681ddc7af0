// The formatter, the line markup and the page builder on a task of 100 000
// generated lines and on single 1 MB lines (all "=", all "<", one word).
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"
#include "core/page/PageBuilder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillon;

// Times the formatting and HTML markup of task lines, alone, together and as part of a whole page.
// The task, the keywords and the 1 MB lines are each built once in a function-local static, and
// the benchmarks share them by reference without changing them. Each benchmark hands its results
// to DoNotOptimize so that the work cannot be dropped, then works out a rate from the iteration
// count and the size of the input.
const KeywordList &Keywords() {
    static const KeywordList keywords(std::vector<std::string>{"IF", "THEN", "MOVE", "MOVEABS",
                                                               "GOSUB", "PRINT", "FOR", "TO",
                                                               "NEXT", "WAIT", "IDLE", "WA"});
    return keywords;
}

// A task of the kinds of lines a controller program has.
const std::vector<std::string> &Task() {
    // The seed is fixed, so each run measures the same sequence of lines. The remainder by 10
    // picks the kind, the empty line among them.
    static const std::vector<std::string> lines = [] {
        std::mt19937 rng(7);
        const char *const kinds[] = {"\tX=Y+12 'add",
                                     "IF POS<=100 THEN GOSUB pick",
                                     "\tMOVE(10,20)   'above",
                                     "PRINT \"POS=\";MPOS",
                                     "' a remark of its own",
                                     "FOR i=1 TO 10",
                                     "WAIT IDLE",
                                     "",
                                     "VR(10)=VR(10)+1",
                                     "IF A<>B THEN X=2 ELSE Y=3"};
        std::vector<std::string> task;
        task.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            task.emplace_back(kinds[rng() % std::size(kinds)]);
        return task;
    }();
    return lines;
}

// alignRight keeps its default, so "all on" means the three switches set here, with remarks at
// column 40.
FormatSettings AllOn() {
    FormatSettings s;
    s.tabToSpace = s.spaceAround = s.remarksFixed = true;
    s.remarkColumn = 40;
    return s;
}

class NullSink : public LineSink {
  public:
    // The sum depends on each line handed over, which gives the benchmark a result to keep at
    // almost no cost.
    void AddLine(std::string_view line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

class NoMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &, const std::string &, MessageIcon) override {}
};

void BM_FormatTask(benchmark::State &state) {
    const FormatSettings settings = AllOn();
    for (auto _ : state)
        for (const auto &line : Task())
            benchmark::DoNotOptimize(FormatLine(line, settings));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Task().size()));
}
BENCHMARK(BM_FormatTask)->Unit(benchmark::kMillisecond);

void BM_WholePageOfTask(benchmark::State &state) {
    PageSettings settings;
    settings.headerLetter = settings.footerLetter = 'S';
    NoMessages messages;
    for (auto _ : state) {
        // A new sink for each page, so bytes counts one page and not the whole run.
        NullSink sink;
        BuildPage(PageMode::WholePage, LinesOf(Task()), Keywords(), "demo.tsk", "demo.tsk",
                  settings, messages, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Task().size()));
}
BENCHMARK(BM_WholePageOfTask)->Unit(benchmark::kMillisecond);

// What --auto does to each line: formatted, then marked up (two passes
// through a scratch buffer, range(0) 0), or both in one pass (1); all the
// formatter's settings on (range(1) 1) or off (0).
void BM_FormatAndMarkupTask(benchmark::State &state) {
    const FormatSettings settings = state.range(1) ? AllOn() : FormatSettings{};
    const bool onePass = state.range(0) == 1;
    ByteBuffer out;
    ByteBuffer scratch;
    for (auto _ : state) {
        for (const auto &line : Task()) {
            // The markup is appended to what the buffer holds, so without this the HTML of the
            // whole task would pile up.
            out.Clear();
            if (onePass) {
                FormatAndMarkupLineInto(out, scratch, line, settings, Keywords());
            } else {
                // MarkupLineInto reads the formatted line while it writes to out, so the two
                // passes need separate buffers. The one pass gets scratch uncleared, as it works
                // after whatever an earlier line left there.
                scratch.Clear();
                MarkupLineInto(out, FormatLineInto(scratch, line, settings), Keywords());
            }
        }
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Task().size()));
}
// Four runs: 0/0, 0/1, 1/0 and 1/1, with range(0) first.
BENCHMARK(BM_FormatAndMarkupTask)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

const std::string &MegabyteLine(int kind) {
    static const std::string lines[] = {std::string(1 << 20, '='), std::string(1 << 20, '<'),
                                        std::string(1 << 20, 'A'), [] {
                                            // Four bytes a time: 262 144 repeats give exactly 1
                                            // 048 576 bytes, the length of the other three lines.
                                            std::string s;
                                            while (s.size() < (1u << 20))
                                                s += "A=B ";
                                            return s;
                                        }()};
    // kind is not checked and must be 0 to 3. Both callers keep to that through DenseRange(0, 3),
    // which includes its upper end.
    return lines[kind];
}

void BM_FormatMegabyteLine(benchmark::State &state) {
    const FormatSettings settings = AllOn();
    const std::string &line = MegabyteLine(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatLine(line, settings));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_FormatMegabyteLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MarkupMegabyteLine(benchmark::State &state) {
    const std::string &line = MegabyteLine(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkupLine(line, Keywords()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_MarkupMegabyteLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
