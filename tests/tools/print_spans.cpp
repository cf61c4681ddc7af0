// print_spans KEYWORDS TASK: the spans SpansOfLine finds on each line of
// TASK with the keyword list KEYWORDS, one to a line: "LINE START END KIND",
// LINE from 1, START and END byte offsets in the line (END not included),
// neighbouring spans of one kind merged. The editors' syntax files are held
// to this.
#include "core/keywords/KeywordList.h"
#include "core/syntax/LineSpans.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: print_spans KEYWORDS TASK\n";
        return 2;
    }
    try {
        quillon::KeywordList keywords;
        keywords.LoadFromFile(argv[1]);
        quillon::TextLineReader reader{std::string(argv[2])};
        std::vector<quillon::LineSpan> spans;
        std::string_view line;
        for (std::size_t number = 1; reader.Next(line); ++number) {
            quillon::SpansOfLine(line, keywords, spans);
            for (std::size_t i = 0; i < spans.size(); ++i) {
                quillon::LineSpan span = spans[i];
                while (i + 1 < spans.size() && spans[i + 1].kind == span.kind &&
                       spans[i + 1].start == span.end)
                    span.end = spans[++i].end;
                std::printf("%zu %zu %zu %s\n", number, span.start, span.end,
                            std::string(quillon::SpanKindName(span.kind)).c_str());
            }
        }
    } catch (const quillon::QuillonError &e) {
        std::cerr << "print_spans: " << e.what() << '\n';
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
