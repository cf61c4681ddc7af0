// What each task line becomes on its way through TurnLines: formatted,
// marked up for the listing, or both (Automatic).
#pragma once

#include "core/page/LineFormatter.h"
#include "core/page/ListingMarks.h"
#include "core/text/ChunkedLines.h"

namespace quillon {

class KeywordList;

class Formatted : public LineTurn {
  public:
    explicit Formatted(const FormatSettings &settings) : settings_(settings) {}
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override;
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override;

  private:
    const FormatSettings &settings_;
};

class MarkedUp : public LineTurn {
  public:
    explicit MarkedUp(const KeywordList &keywords, const ListingMarks &marks = {})
        : keywords_(keywords), marks_(marks) {}
    bool NeedsLineNumbers() const override { return marks_.Any(); }
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override;
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override;

  private:
    const KeywordList &keywords_;
    const ListingMarks marks_;
};

// Formatted, then marked up; a long line's formatted pieces are marked up as
// they are made.
class FormattedAndMarkedUp : public LineTurn {
  public:
    FormattedAndMarkedUp(const FormatSettings &settings, const KeywordList &keywords,
                         const ListingMarks &marks = {})
        : settings_(settings), keywords_(keywords), marks_(marks) {}
    bool NeedsLineNumbers() const override { return marks_.Any(); }
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override;
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override;

  private:
    const FormatSettings &settings_;
    const KeywordList &keywords_;
    const ListingMarks marks_;
};

} // namespace quillon
