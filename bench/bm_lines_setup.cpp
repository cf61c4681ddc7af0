// Micro-benchmarks of the single routines: FormatLine under each setting,
// MarkupLine on few and many keywords, long and quote-heavy lines, the
// keyword lookup with 10 and 10 000 keywords, the setup reader and
// ApplyLayoutCode.
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"
#include "core/setup/PageSetup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillon;

// Times single routines on small fixed inputs, so that a change in one of them shows without the
// cost of a whole page. The line, keyword and long-line helpers keep their data in function-local
// statics, and the benchmark argument selects a setting, a list or a line from them. The line
// benchmarks reuse one output buffer and clear it before each call, since the routines append to
// it.
const std::vector<std::string> &Lines() {
    static const std::vector<std::string> lines = {
        "\tX=Y+12 'add",
        "IF POS<=100 THEN GOSUB pick",
        "\t\tMOVE(10,20)   'above the belt",
        "PRINT \"POS=\";MPOS",
        "' a remark of its own",
        "FOR i=1 TO 10",
        "WAIT IDLE",
        "",
        "VR(10)=VR(10)+1",
        "IF A<>B THEN X=2 ELSE Y=3 'don't",
    };
    return lines;
}

// KEYWORDS.TXT holds a few dozen words; 10 000 stands for a list grown wild.
KeywordList MakeKeywords(int count) {
    // The ten fixed words come first and the rest are numbered from 10, so a count of 10 000 adds
    // KW10 to KW9999. A count below 10 still gives ten words.
    static const char *const common[] = {"IF",    "THEN", "MOVE", "MOVEABS", "GOSUB",
                                         "PRINT", "FOR",  "TO",   "NEXT",    "WAIT"};
    std::vector<std::string> entries(std::begin(common), std::end(common));
    for (int i = static_cast<int>(entries.size()); i < count; ++i)
        entries.push_back("KW" + std::to_string(i));
    return KeywordList(std::move(entries));
}

const KeywordList &Keywords(int count) {
    // Both lists are built on the first call, whichever count it asks for. Any count other than 10
    // gets the long one.
    static const KeywordList ten = MakeKeywords(10);
    static const KeywordList many = MakeKeywords(10000);
    return count == 10 ? ten : many;
}

FormatSettings Setting(int which) {
    FormatSettings s;
    switch (which) {
    case 1:
        s.tabToSpace = true;
        break;
    case 2:
        s.spaceAround = true;
        break;
    case 3:
        s.remarksFixed = true;
        s.remarkColumn = 40;
        break;
    case 4:
        // The same column as case 3, so those two runs differ in alignRight alone.
        s.remarksFixed = s.alignRight = true;
        s.remarkColumn = 40;
        break;
    case 5:
        s.tabToSpace = s.spaceAround = s.remarksFixed = true;
        s.remarkColumn = 40;
        break;
    default:
        break; // 0: every setting off
    }
    return s;
}

// Arg: 0 none, 1 TabToSpace, 2 SpaceAround, 3 RemarksFixed left, 4 right, 5 all.
void BM_FormatLine(benchmark::State &state) {
    const FormatSettings settings = Setting(static_cast<int>(state.range(0)));
    ByteBuffer out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto &line : Lines()) {
            out.Clear();
            benchmark::DoNotOptimize(FormatLineInto(out, line, settings).data());
            // Added up over all iterations, so the total goes to SetBytesProcessed as it is, while
            // the item count still has to be multiplied by iterations().
            bytes += line.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Lines().size()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FormatLine)->DenseRange(0, 5);

// Arg: keyword count (10 or 10 000).
void BM_MarkupLine(benchmark::State &state) {
    const KeywordList &keywords = Keywords(static_cast<int>(state.range(0)));
    ByteBuffer out;
    for (auto _ : state) {
        for (const auto &line : Lines()) {
            out.Clear();
            benchmark::DoNotOptimize(MarkupLineInto(out, line, keywords).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Lines().size()));
}
BENCHMARK(BM_MarkupLine)->Arg(10)->Arg(10000);

// A 64 KB line of code words, and one of short strings with "=" and "<".
const std::string &LongLine(int kind) {
    static const std::string words = [] {
        std::string s;
        // Whole statements of 27 bytes are added until 65 536 is reached: 2428 repeats, 65 556
        // bytes. The line never ends inside a word.
        while (s.size() < (1u << 16))
            s += "IF POS<=100 THEN MOVE(X,Y) ";
        return s;
    }();
    // Each 21-byte repeat holds two closed strings, one with "<", "&" and "=" inside and one
    // empty, so the next repeat starts outside a string again.
    static const std::string quotes = [] {
        std::string s;
        while (s.size() < (1u << 16))
            s += "PRINT \"A<B & x=1\";\"\" ";
        return s;
    }();
    return kind == 0 ? words : quotes;
}

// Arg: 0 words, 1 quote-heavy.
void BM_MarkupLongLine(benchmark::State &state) {
    const std::string &line = LongLine(static_cast<int>(state.range(0)));
    ByteBuffer out;
    for (auto _ : state) {
        out.Clear();
        benchmark::DoNotOptimize(MarkupLineInto(out, line, Keywords(10)).data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_MarkupLongLine)->Arg(0)->Arg(1);

// Arg: keyword count. Half the words looked up are keywords.
void BM_KeywordLookup(benchmark::State &state) {
    const KeywordList &keywords = Keywords(static_cast<int>(state.range(0)));
    // Letter case does not matter to the lookup. In the long list then, Move, KW9999, wait and
    // GOSUB are found, five of ten; in the short list KW9999 is missing, which leaves four.
    const std::vector<std::string> words = {
        "then", "POS", "Move", "count", "KW9999", "wait", "VR(10)=VR(10)+1", "ax", "GOSUB", "x"};
    for (auto _ : state)
        for (const auto &word : words)
            benchmark::DoNotOptimize(keywords.Contains(word));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_KeywordLookup)->Arg(10)->Arg(10000);

void BM_LoadSetup(benchmark::State &state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "quillon-bench-setup.THS").string();
    // Binary mode keeps the CR LF ends as they are written here on every platform. The file is
    // closed before the loop starts, so writing it is not timed.
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fputs("Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\nEdit2=STxxRSSCB0x\r\n"
                   "Edit1=Choose a file....\r\nEdit7=Header\r\nEdit8=Footer\r\n"
                   "Edit6=../index.html\r\nEdit9=#FFFFF0\r\n",
                   f);
        std::fclose(f);
    }
    PageSetup setup;
    for (auto _ : state)
        setup.LoadSetup(path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSetup);

void BM_ApplyLayoutCode(benchmark::State &state) {
    PageSetup setup;
    const char *const codes[] = {"STxxRSSCB0x", "xxDTxFFPx1x", "STDBRSSCBRx"};
    std::size_t i = 0;
    for (auto _ : state) {
        // ApplyLayoutCode takes no argument, so the code must be in Edit2 before the call. The
        // three codes take turns, and the time of SetText counts too.
        setup.SetText(SetupControl::Edit2, codes[i++ % 3]);
        setup.ApplyLayoutCode();
    }
}
BENCHMARK(BM_ApplyLayoutCode);

} // namespace
