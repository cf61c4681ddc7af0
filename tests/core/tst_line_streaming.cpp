// A line handed on in pieces: what the formatter and the markup hand on,
// joined, is what they make of the whole line, whatever the slice and however
// the line arrives; and a long line never builds up whole in their buffers.
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/LineMarkup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

// Gathers the pieces and remembers the largest one.
class Pieces : public PieceSink {
  public:
    // Copies the bytes, so a piece need not stay valid after the call. The largest size matters
    // only to the long-line test, which holds it against kPieceBound.
    void Put(std::string_view piece) override {
        text.append(piece);
        largest = std::max(largest, piece.size());
    }
    std::string text;
    std::size_t largest = 0;
};

// Feeds every piece it is given to a LineMarking.
class ToMarking : public PieceSink {
  public:
    explicit ToMarking(LineMarking &marking) : marking_(marking) {}
    // Never says that a piece is the last one, since a sink cannot know. Whoever owns the marking
    // must call Finish after the formatter returns, and the marking must outlive this object.
    void Put(std::string_view piece) override { marking_.Feed(piece); }

  private:
    LineMarking &marking_;
};

// Short keywords and one longer than most words, so words are carried over a
// part's end and also given up once too long.
const KeywordList &Keywords() {
    // The longest entry has 19 letters, so a word of 20, such as the same name with an X added,
    // can no longer match. X and $A cover a keyword of one letter and one that starts with a sign.
    static const KeywordList keywords(
        std::vector<std::string>{"IF", "THEN", "MOVE", "GOSUB", "X", "VERYLONGKEYWORDNAME", "$A"});
    return keywords;
}

struct NamedLine {
    std::string name;
    std::string line;
};

std::vector<NamedLine> TrickyLines() {
    // Longer than the largest slice in kSlices, 64, and than the largest remark column, 100, so a
    // single run of blanks stretches over several slices.
    const std::string blanks(120, ' ');
    return {
        {"empty", ""},
        {"one_keyword", "X"},
        {"one_letter", "Y"},
        {"keywords_and_operators", "IF A<=B THEN MOVE X"},
        {"unclosed_quote", "PRINT \"A<=B=C IF"},
        {"closed_quotes", "A$=\"x=y\"+\"<>\" THEN"},
        {"quote_right_after_word", "MOVE\"IF\"X"},
        {"apostrophe_inside_quotes", "PRINT \"it's = 1\" IF"},
        {"operator_groups", "A=<>B<=C>=D==E"},
        {"operators_at_the_ends", "=A<"},
        {"operators_only", "<=><"},
        {"tabs", "\tIF\tA=\tB\t'\tremark\t"},
        {"tab_before_operator", "A\t=\tB"},
        {"trailing_blanks_code_and_remark", "MOVE X   '  remark   "},
        {"trailing_tabs_code_and_remark", "MOVE X \t \t'r \t \t"},
        {"long_blank_runs", "A" + blanks + "=B" + blanks + "'" + blanks + "x" + blanks},
        {"blanks_only", blanks},
        {"tabs_only", "\t\t\t"},
        {"words_longer_than_any_keyword", "VERYLONGKEYWORDNAMEX VERYLONGKEYWORDNAMEVERYLONG Y"},
        {"longest_keyword", "VERYLONGKEYWORDNAME(1) verylongkeywordname"},
        {"word_with_entities", "X&Y MOVE<X IF>"},
        {"entities", "IF A&B<C>D THEN X&<>'a&b<c>"},
        {"bytes_above_127", "\xe9t\xe9 MOVE \xff\x80 '\xe9\xff"},
        {"only_a_remark", "'remark"},
        {"apostrophe_alone", "'"},
        {"two_apostrophes", "''"},
        {"blanks_then_apostrophe", "   '"},
        {"apostrophe_at_the_end", "MOVE X'"},
        {"apostrophe_after_keyword", "IF'x"},
        {"brackets_end_words", "GOSUB(X) IF(A) (THEN)"},
        {"dollar_and_hash_words", "$A #1 $a X$"},
        {"code_near_column_40", std::string(38, 'Z') + " 'r"},
        {"code_past_column_100", "MOVE " + std::string(100, '1') + " 'r"},
        {"code_filled_to_75", "X = 1 'r"},
        {"code_just_under_75", std::string(72, 'B') + " '"},
        {"code_over_75", std::string(80, 'B') + " 'rr"},
        {"string_holds_remark_blanks", "\"   '   \"   "},
    };
}

// Lines made of the pieces the rules look at, in random order (seeded).
std::vector<NamedLine> RandomLines() {
    // Two blanks are listed twice and so drawn twice as often. Single quotes and apostrophes are
    // separate bits, which gives unclosed strings and remarks at odd places.
    static const std::vector<std::string> kBits = {
        "IF",    "THEN", "MOVE", "X",  "VERYLONGKEYWORDNAME",
        "GOSUB", " ",    "  ",   "\t", "=",
        "<",     ">",    "<=",   "\"", "'",
        "&",     "(",    "A",    "b",  "\xe9",
        "#",     "$",    "1",    "  ", "     ",
        "if",    "x(",   "\xff"};
    // The standard fixes the output of mt19937 for a given seed. Taking the remainder directly,
    // and not through a distribution whose results may differ between libraries, gives the same
    // lines everywhere, so a name such as random_17 can be looked up again.
    std::mt19937 random(19);
    std::vector<NamedLine> lines;
    for (int n = 0; n < 300; ++n) {
        std::string line;
        // From 0 to 23 bits, so an empty line can turn up here as well.
        const int bits = static_cast<int>(random() % 24);
        for (int b = 0; b < bits; ++b)
            line += kBits[random() % kBits.size()];
        lines.push_back({"random_" + std::to_string(n), line});
    }
    return lines;
}

std::vector<NamedLine> AllLines() {
    std::vector<NamedLine> lines = TrickyLines();
    const std::vector<NamedLine> random = RandomLines();
    lines.insert(lines.end(), random.begin(), random.end());
    return lines;
}

std::vector<FormatSettings> AllSettings() {
    std::vector<FormatSettings> all;
    // Gives 64 settings. The values are filled in by position, so the order of the bits must
    // follow the order of the members in FormatSettings; swapping two of the bool members there
    // would still compile and test other settings than intended.
    for (unsigned flags = 0; flags < 16; ++flags)
        for (const int column : {0, 1, 40, 100})
            all.push_back(
                {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0, column});
    return all;
}

std::string Describe(const FormatSettings &s) {
    std::ostringstream out;
    out << "tabToSpace=" << s.tabToSpace << " spaceAround=" << s.spaceAround
        << " remarksFixed=" << s.remarksFixed << " alignRight=" << s.alignRight
        << " remarkColumn=" << s.remarkColumn;
    return out.str();
}

// All of these lie below the fill width of 75, so a short line may have to be handed on before its
// end is known. Slice 1 puts the most possible borders into a line.
constexpr std::size_t kSlices[] = {1, 2, 3, 5, 8, 64};

// The mismatches of one test: the first few are shown whole, the rest counted,
// so a fault shows its smallest cases without flooding the log.
class Mismatches {
  public:
    void Check(std::string_view got, std::string_view want, const std::string &what) {
        if (got == want)
            return;
        // Counting goes on after the fifth mismatch, but its text is no longer built. The tables
        // run to more than a hundred thousand comparisons, so a broad fault would otherwise flood
        // the log.
        if (++count_ <= 5)
            shown_ += what + "\n    got:  \"" + std::string(got) + "\"\n    want: \"" +
                      std::string(want) + "\"\n";
    }
    ::testing::AssertionResult None() const {
        if (count_ == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << count_ << " mismatches; the first:\n" << shown_;
    }

  private:
    std::size_t count_ = 0;
    std::string shown_;
};

std::string Case(const NamedLine &line, std::size_t slice) {
    return line.name + " \"" + line.line + "\" slice " + std::to_string(slice);
}

TEST(LineStreaming, FormattedPiecesJoinedAreTheFormattedLine) {
    Mismatches mismatches;
    // One buffer serves all cases and is not cleared here, so bytes left over from an earlier line
    // would show up as a mismatch.
    ByteBuffer scratch;
    for (const auto &line : AllLines())
        for (const auto &settings : AllSettings()) {
            // The expected line does not depend on the slice, so it is made once and compared with
            // the pieces of six slice sizes.
            const std::string whole = FormatLine(line.line, settings);
            for (const std::size_t slice : kSlices) {
                Pieces pieces;
                FormatLineTo(scratch, line.line, settings, pieces, slice);
                mismatches.Check(pieces.text, whole, Case(line, slice) + " " + Describe(settings));
            }
        }
    EXPECT_TRUE(mismatches.None());
}

TEST(LineStreaming, MarkedUpPiecesJoinedAreTheMarkedUpLine) {
    Mismatches mismatches;
    ByteBuffer scratch;
    for (const auto &line : AllLines()) {
        const std::string whole = MarkupLine(line.line, Keywords());
        for (const std::size_t slice : kSlices) {
            Pieces pieces;
            MarkupLineTo(scratch, line.line, Keywords(), pieces, slice);
            mismatches.Check(pieces.text, whole, Case(line, slice));
        }
    }
    EXPECT_TRUE(mismatches.None());
}

// What the converter does with a long line in its format-and-markup mode.
std::string FormatThenMarkUp(ByteBuffer &formatScratch, ByteBuffer &markupScratch,
                             std::string_view line, const FormatSettings &settings,
                             std::size_t slice, Pieces &pieces) {
    // The caller reuses this buffer from case to case, and LineMarking is handed it as it is, so
    // it has to be emptied before the marking is built.
    markupScratch.Clear();
    LineMarking marking(markupScratch, Keywords(), &pieces, slice);
    ToMarking formatted(marking);
    FormatLineTo(formatScratch, line, settings, formatted, slice);
    // The pieces came without a last-part flag, so only this call tells the marking that the line
    // is over. A word still open and the fill to 75 can be settled only then, which is why the
    // text is read afterwards.
    marking.Finish();
    return pieces.text;
}

TEST(LineStreaming, FormattedPiecesMarkedUpAsTheyComeAreTheMarkupOfTheFormattedLine) {
    Mismatches mismatches;
    ByteBuffer formatScratch;
    ByteBuffer markupScratch;
    for (const auto &line : AllLines())
        for (const auto &settings : AllSettings()) {
            const std::string whole = MarkupLine(FormatLine(line.line, settings), Keywords());
            for (const std::size_t slice : kSlices) {
                Pieces pieces;
                mismatches.Check(FormatThenMarkUp(formatScratch, markupScratch, line.line, settings,
                                                  slice, pieces),
                                 whole, Case(line, slice) + " " + Describe(settings));
            }
        }
    EXPECT_TRUE(mismatches.None());
}

// Marks up parts as they come, gathering the HTML (no sink) or handing it to
// one; last tells the final Feed that nothing follows, or else Finish does.
std::string MarkUpParts(const std::vector<std::string_view> &parts, bool toSink, bool tellLast) {
    ByteBuffer buffer;
    Pieces pieces;
    LineMarking marking(buffer, Keywords(), toSink ? &pieces : nullptr, 64);
    for (std::size_t i = 0; i < parts.size(); ++i)
        marking.Feed(parts[i], tellLast && i + 1 == parts.size());
    // Called even when the last Feed was told that nothing follows, so both ways of ending a line
    // must agree. Without a sink the view holds the whole HTML, and it is copied into a string
    // because the buffer ends with this function; with a sink the text is in the pieces.
    const std::string_view html = marking.Finish();
    return toSink ? pieces.text : std::string(html);
}

TEST(LineStreaming, ALineMarkedUpInPartsCutAnywhereIsTheMarkedUpLine) {
    Mismatches mismatches;
    std::vector<NamedLine> lines = AllLines();
    // Formatted lines too: the parts the converter feeds are formatted ones.
    FormatSettings padded;
    // Padding around operators and a fixed remark column give the formatted lines longer runs of
    // blanks, and so more places to cut, than the raw ones have.
    padded.spaceAround = padded.remarksFixed = true;
    padded.remarkColumn = 40;
    for (const auto &line : TrickyLines())
        lines.push_back({line.name + "_formatted", FormatLine(line.line, padded)});
    for (const auto &named : lines) {
        const std::string_view line = named.line;
        const std::string whole = MarkupLine(line, Keywords());
        for (const bool toSink : {false, true})
            for (const bool tellLast : {false, true}) {
                const std::string how = std::string(toSink ? " to a sink" : " gathered") +
                                        (tellLast ? ", last part told" : ", Finish only");
                // Both ends are included, so the first or the second part is empty at the
                // extremes. With tellLast, a cut at the end means that the part announced as last
                // brings no bytes.
                for (std::size_t cut = 0; cut <= line.size(); ++cut)
                    mismatches.Check(
                        MarkUpParts({line.substr(0, cut), line.substr(cut)}, toSink, tellLast),
                        whole,
                        named.name + " \"" + named.line + "\" cut at " + std::to_string(cut) + how);
                // For the empty line this stays empty, so Feed is never called and Finish alone
                // has to produce the single blank.
                std::vector<std::string_view> bytes;
                for (std::size_t i = 0; i < line.size(); ++i)
                    bytes.push_back(line.substr(i, 1));
                mismatches.Check(MarkUpParts(bytes, toSink, tellLast), whole,
                                 named.name + " \"" + named.line + "\" byte by byte" + how);
            }
    }
    EXPECT_TRUE(mismatches.None());
}

// A keyword is still found when its letters arrive one part at a time and the
// fill still reaches 75: the smallest case of the tables above, kept apart so
// a fault here reads at a glance.
TEST(LineStreaming, KeywordCutInTwoAndShortLineFillSurviveSmallSlices) {
    const std::string line = "GOSUB X 'r";
    const std::string whole = MarkupLine(line, Keywords());
    // Makes sure the expected text has its keyword tagged; otherwise a keyword missed both in the
    // whole line and in the parts would compare as equal.
    ASSERT_EQ(whole.substr(0, 13), "<B>GOSUB</B> ");
    // Cuts 1 to 4 all fall inside GOSUB, from G and OSUB to GOSU and B.
    for (std::size_t cut = 1; cut < 5; ++cut)
        EXPECT_EQ(
            MarkUpParts({std::string_view(line).substr(0, cut), std::string_view(line).substr(cut)},
                        false, true),
            whole)
            << "cut at " << cut;
    ByteBuffer scratch;
    // The line needs 61 bytes by itself: 13 for GOSUB and its blank, 8 for X, two blanks and 38
    // for the remark. The fill adds 14 to make 75, and the slices lie far below that, one below,
    // at it and beyond it.
    for (const std::size_t slice : {8u, 74u, 75u, 200u}) {
        Pieces pieces;
        MarkupLineTo(scratch, line, Keywords(), pieces, slice);
        EXPECT_EQ(pieces.text, whole) << "slice " << slice << ": the fill to 75 must not be lost "
                                      << "when the short line was handed on before its end";
    }
}

// ---- a long line in bounded memory ---------------------------------------

constexpr std::size_t kLongLine = 1024 * 1024;
constexpr std::size_t kSlice = 4096;
// Working room and pieces stay within a few slices, whatever the line's length.
constexpr std::size_t kScratchBound = 32 * kSlice;
// With slices of 4096 bytes a piece may reach 32 KiB and the working room 128 KiB, an eighth of
// the 1 MiB line, so holding the line whole breaks either bound.
constexpr std::size_t kPieceBound = 8 * kSlice;

// Adds whole bits until size is reached, so the result can be up to one byte less than a bit too
// long; the reserve allows for that. The bit must not be empty, or the loop would not end.
std::string Repeat(std::string_view bit, std::size_t size) {
    std::string out;
    out.reserve(size + bit.size());
    while (out.size() < size)
        out += bit;
    return out;
}

// Each line stretches something that tempts the code to wait for what comes next: blanks ahead of
// an operator or at the end of a remark, an open string, a word that might still be a keyword. The
// word of Qs shows that a word must be given up once it is longer than the longest keyword.
std::vector<NamedLine> LongLines() {
    return {
        {"words", Repeat("MOVE X=1 IF A<>B THEN ", kLongLine)},
        {"entities_and_operators", Repeat("&<>=", kLongLine)},
        {"blanks_in_code", "X" + std::string(kLongLine, ' ') + "=B 'r"},
        {"one_long_string", "PRINT \"" + Repeat("a<=b & c ", kLongLine) + "\" X"},
        {"one_long_word", "X" + std::string(kLongLine, 'Q') + " IF"},
        {"remark_of_blanks", "MOVE X '" + std::string(kLongLine, ' ')},
        {"remark_of_tabs_and_blanks", "MOVE X '" + Repeat(" \t", kLongLine)},
    };
}

// Filled in by position as in AllSettings. Seven long lines with these four settings make 28
// rounds, each running the formatter alone and then chained to the markup.
std::vector<FormatSettings> LongLineSettings() {
    return {{false, false, false, false, 0},
            {true, true, false, false, 0},
            {true, true, true, false, 40},
            {false, true, true, true, 100}};
}

// Streamed into an expectation, so it is built only when that expectation fails.
std::string Bounds(const NamedLine &line, std::size_t scratch, std::size_t largest) {
    return "a line of " + std::to_string(line.line.size()) + " bytes (" + line.name +
           ") must be handed on a few slices at a time, never held whole: working room " +
           std::to_string(scratch) + " bytes (bound " + std::to_string(kScratchBound) +
           "), largest piece " + std::to_string(largest) + " bytes (bound " +
           std::to_string(kPieceBound) + ")";
}

TEST(LineStreaming, ALongLineIsHandedOnAFewSlicesAtATime) {
    for (const auto &line : LongLines()) {
        for (const auto &settings : LongLineSettings()) {
            // New for each round, unlike in the tests above, so the sizes read afterwards belong
            // to this line and these settings alone.
            ByteBuffer scratch;
            Pieces pieces;
            FormatLineTo(scratch, line.line, settings, pieces, kSlice);
            EXPECT_TRUE(scratch.bytes.size() <= kScratchBound && pieces.largest <= kPieceBound)
                << "formatting: " << Bounds(line, scratch.bytes.size(), pieces.largest) << " "
                << Describe(settings);
            // The bounds alone would also hold for output that lost bytes, so the joined text is
            // compared as well.
            EXPECT_EQ(pieces.text, FormatLine(line.line, settings)) << line.name;

            ByteBuffer formatScratch;
            ByteBuffer markupScratch;
            Pieces chained;
            const std::string html = FormatThenMarkUp(formatScratch, markupScratch, line.line,
                                                      settings, kSlice, chained);
            // Each buffer has to keep within the bound by itself; the larger one stands for both,
            // and their sum is not limited.
            const std::size_t room =
                std::max(formatScratch.bytes.size(), markupScratch.bytes.size());
            EXPECT_TRUE(room <= kScratchBound && chained.largest <= kPieceBound)
                << "formatting then markup: " << Bounds(line, room, chained.largest) << " "
                << Describe(settings);
            EXPECT_EQ(html, MarkupLine(FormatLine(line.line, settings), Keywords())) << line.name;
        }
        // Markup takes no format settings, so the unformatted line is checked once, outside the
        // settings loop.
        ByteBuffer scratch;
        Pieces pieces;
        MarkupLineTo(scratch, line.line, Keywords(), pieces, kSlice);
        EXPECT_TRUE(scratch.bytes.size() <= kScratchBound && pieces.largest <= kPieceBound)
            << "markup: " << Bounds(line, scratch.bytes.size(), pieces.largest);
        EXPECT_EQ(pieces.text, MarkupLine(line.line, Keywords())) << line.name;
    }
}

} // namespace
} // namespace quillon
