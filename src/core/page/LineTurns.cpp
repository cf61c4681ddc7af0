#include "core/page/LineTurns.h"

#include "core/page/LineMarkup.h"

namespace quillon {

void Formatted::Into(LineScratch &, std::string_view line, ByteBuffer &out) const {
    FormatLineInto(out, line, settings_);
}

void Formatted::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    FormatLineTo(scratch.first, line, settings_, sink);
}

namespace {

// The listing line with its marks, when there are any.
void MarkInto(std::string_view line, const KeywordList &keywords, const ListingMarks &marks,
              std::size_t lineNumber, ByteBuffer &out) {
    if (!marks.Any()) {
        MarkupLineInto(out, line, keywords);
        return;
    }
    OpenMarkedLine(out, marks, lineNumber);
    MarkupLinkedLineInto(out, line, keywords, marks);
    CloseMarkedLine(out, marks);
}

// A line too long to hold goes to the sink in pieces: its marks around it,
// but no links inside it.
void PutOpening(ByteBuffer &scratch, const ListingMarks &marks, std::size_t lineNumber,
                PieceSink &sink) {
    if (!marks.Any())
        return;
    scratch.Clear();
    OpenMarkedLine(scratch, marks, lineNumber);
    sink.Put(scratch.View());
    scratch.Clear();
}

void PutClosing(ByteBuffer &scratch, const ListingMarks &marks, PieceSink &sink) {
    if (!marks.Any())
        return;
    scratch.Clear();
    CloseMarkedLine(scratch, marks);
    sink.Put(scratch.View());
    scratch.Clear();
}

} // namespace

void MarkedUp::Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const {
    MarkInto(line, keywords_, marks_, scratch.lineNumber, out);
}

void MarkedUp::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    PutOpening(scratch.first, marks_, scratch.lineNumber, sink);
    MarkupLineTo(scratch.second, line, keywords_, sink);
    PutClosing(scratch.first, marks_, sink);
}

void FormattedAndMarkedUp::Into(LineScratch &scratch, std::string_view line,
                                ByteBuffer &out) const {
    if (marks_.anchors && (marks_.labels || marks_.tasks)) {
        // Links: formatted first, then marked up with them.
        scratch.first.Clear();
        MarkInto(FormatLineInto(scratch.first, line, settings_), keywords_, marks_,
                 scratch.lineNumber, out);
        return;
    }
    // One pass over the line, straight into out.
    if (!marks_.Any()) {
        FormatAndMarkupLineInto(out, scratch.first, line, settings_, keywords_);
        return;
    }
    OpenMarkedLine(out, marks_, scratch.lineNumber);
    FormatAndMarkupLineInto(out, scratch.first, line, settings_, keywords_);
    CloseMarkedLine(out, marks_);
}

void FormattedAndMarkedUp::To(LineScratch &scratch, std::string_view line, PieceSink &sink) const {
    PutOpening(scratch.second, marks_, scratch.lineNumber, sink);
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
    PutClosing(scratch.first, marks_, sink);
}

} // namespace quillon
