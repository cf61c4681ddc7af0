// One task line as one line of HTML for the listing's preformatted block:
// keywords in bold, the remark in italics and colour, the code part filled
// with blanks to a fixed width. Linear in the line's length.
#pragma once

#include "core/text/ByteWriter.h"

#include <string>
#include <string_view>

namespace quillon {

class KeywordList;
struct FormatSettings;
struct ListingMarks;

inline constexpr std::string_view kRemarkOpening = "<i><FONT COLOR=\"#000099\">";
inline constexpr std::string_view kRemarkClosing = "</FONT></i>";
inline constexpr std::string_view kKeywordOpening = "<B>";
inline constexpr std::string_view kKeywordClosing = "</B>";
// The code part is filled until it and the remark's HTML reach this length.
inline constexpr std::size_t kFillWidth = 75;

// Appends text to out with "&", "<" and ">" written as entities; a double
// quote stays as it is (listing text sits outside any attribute).
void AppendListingText(std::string &out, std::string_view text);

// The marked-up line. Words, strings and keywords are found on the task's own
// characters; the fill counts the HTML text, entities included.
std::string MarkupLine(std::string_view line, const KeywordList &keywords);

// The same, appended to out: a caller that marks up many lines keeps one
// buffer and allocates nothing per line. The result stays valid until out is
// used again.
std::string_view MarkupLineInto(ByteBuffer &out, std::string_view line,
                                const KeywordList &keywords);

// The same with the links marks ask for: the word after GOTO, GOSUB or CALL
// that names a label of marks.labels, and the name or string after RUN that
// marks.tasks knows, each becomes a link. The fill leaves the links' tags out
// of its count, so the remark stands where it stands without them. With no
// link to make, the line is what MarkupLineInto makes.
std::string_view MarkupLinkedLineInto(ByteBuffer &out, std::string_view line,
                                      const KeywordList &keywords, const ListingMarks &marks);

// MarkupLineInto(FormatLineInto(line, settings), keywords) in one walk over
// the line's bytes, straight into out, with no formatted copy in between. The
// rare line whose words and strings the two passes would see differently (a
// double quote inside a word) goes the two-pass way through scratch.
std::string_view FormatAndMarkupLineInto(ByteBuffer &out, ByteBuffer &scratch,
                                         std::string_view line, const FormatSettings &settings,
                                         const KeywordList &keywords);

// What goes around a listing line that marks number or anchor (lineNumber
// from 1), and after it: nothing when marks has neither.
void OpenMarkedLine(ByteBuffer &out, const ListingMarks &marks, std::size_t lineNumber);
void CloseMarkedLine(ByteBuffer &out, const ListingMarks &marks);

// Marks up one line that arrives in parts, of any length. Without a sink the
// HTML gathers in the buffer; with one, it goes there in pieces of about a
// slice each, so however long the line, only a few slices of it are held.
// A word that runs over the end of a part waits for the next one only while
// it could still be a keyword.
class LineMarking {
  public:
    LineMarking(ByteBuffer &buffer, const KeywordList &keywords, PieceSink *sink,
                std::size_t slice = kSliceBytes);
    LineMarking(const LineMarking &) = delete;
    LineMarking &operator=(const LineMarking &) = delete;

    // The next part of the task line; last: no part follows.
    void Feed(std::string_view part, bool last = false);
    // The line is complete: its HTML, or nothing when it went to the sink.
    std::string_view Finish();

  private:
    char *ScanCode(char *p, const char *s, std::size_t n, bool last);
    void EndCode();
    void HandOn();

    ByteBuffer &buffer_;
    ByteWriter out_;
    const KeywordList &keywords_;
    PieceSink *const sink_;
    const std::size_t slice_;
    const std::size_t lineStart_;
    std::size_t codeEnd_ = 0; // where the remark begins in the buffer
    bool handed_ = false;     // some of the line went to the sink
    bool inRemark_ = false;
    bool inString_ = false;   // a string runs over the end of the part
    bool inLongWord_ = false; // a word too long for a keyword does
    std::string word_;        // a word that may be a keyword does
};

// The marked-up line handed to sink in pieces (see LineMarking).
void MarkupLineTo(ByteBuffer &scratch, std::string_view line, const KeywordList &keywords,
                  PieceSink &sink, std::size_t slice = kSliceBytes);

} // namespace quillon
