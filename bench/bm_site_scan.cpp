// What a site adds to a page: the scan of a task for its labels, remarks and
// indexed names, and the markup of its lines with anchors and label links.
#include "core/keywords/KeywordList.h"
#include "core/page/LineMarkup.h"
#include "core/page/ListingMarks.h"
#include "core/site/CrossReference.h"
#include "core/text/ByteWriter.h"
#include "core/text/TextFile.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillon;

// 100 000 lines of the kinds a controller program has, with labels, jumps
// and indexed names; CR LF ends.
const std::string &TaskBytes() {
    static const std::string bytes = [] {
        std::mt19937 rng(11);
        const char *const kinds[] = {"\tX=Y+12 'add",
                                     "IF POS<=100 THEN GOSUB pick",
                                     "\tMOVE(10,20)   'above",
                                     "PRINT \"POS=\";VR(12)",
                                     "' a remark of its own",
                                     "pick:",
                                     "FOR i=1 TO 10",
                                     "WAIT IDLE",
                                     "",
                                     "VR(10)=VR(10)+IN(3)",
                                     "IF A<>B THEN OP(4,1) ELSE GOTO pick",
                                     "loop_2: WA(100)"};
        std::string text;
        for (int i = 0; i < 100000; ++i) {
            text += kinds[rng() % std::size(kinds)];
            text += "\r\n";
        }
        return text;
    }();
    return bytes;
}

void BM_ScanTask(benchmark::State &state) {
    const XrefNames names = XrefNames::Defaults();
    for (auto _ : state) {
        TextLineReader reader(TaskBytes(), "task");
        TaskScan scan;
        ScanTaskText(reader, names, scan);
        benchmark::DoNotOptimize(scan.marks.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TaskBytes().size()));
}
BENCHMARK(BM_ScanTask)->Unit(benchmark::kMillisecond);

void BM_MarkupLinkedTask(benchmark::State &state) {
    static const KeywordList keywords(std::vector<std::string>{
        "IF", "THEN", "MOVE", "GOTO", "GOSUB", "PRINT", "FOR", "TO", "WAIT", "IDLE", "WA", "VR"});
    const std::vector<std::string> lines = SplitLines(TaskBytes());
    LabelTable labels;
    labels.Add("pick", 6);
    ListingMarks marks;
    marks.numbers = marks.anchors = state.range(0) != 0;
    marks.labels = &labels;
    ByteBuffer out;
    for (auto _ : state) {
        for (const auto &line : lines) {
            out.Clear();
            benchmark::DoNotOptimize(MarkupLinkedLineInto(out, line, keywords, marks).data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TaskBytes().size()));
}
// 0: the plain markup, 1: with anchors and label links.
BENCHMARK(BM_MarkupLinkedTask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
