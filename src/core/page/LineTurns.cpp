#include "core/page/LineTurns.h"

#include "core/page/LineMarkup.h"

namespace quillon {

void Formatted::Into(LineScratch &, std::string_view line, ByteBuffer &out) const {
    FormatLineInto(out, line, settings_);
}

void Formatted::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    FormatLineTo(scratch.first, line, settings_, sink);
}

void MarkedUp::Into(LineScratch &, std::string_view line, ByteBuffer &out) const {
    MarkupLineInto(out, line, keywords_);
}

void MarkedUp::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    MarkupLineTo(scratch.second, line, keywords_, sink);
}

void FormattedAndMarkedUp::Into(LineScratch &scratch, std::string_view line,
                                ByteBuffer &out) const {
    scratch.first.Clear();
    MarkupLineInto(out, FormatLineInto(scratch.first, line, settings_), keywords_);
}

void FormattedAndMarkedUp::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    scratch.second.Clear();
    LineMarking marking(scratch.second, keywords_, &sink);
    // The formatter's pieces go on to the markup as they are made.
    struct ToMarking : PieceSink {
        LineMarking &marking;
        explicit ToMarking(LineMarking &m) : marking(m) {}
        void Put(std::string_view piece) override { marking.Feed(piece); }
    } formatted(marking);
    FormatLineTo(scratch.first, line, settings_, formatted);
    marking.Finish();
}

} // namespace quillon
