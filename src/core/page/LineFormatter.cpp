#include "core/page/LineFormatter.h"

#include "core/text/ByteRuns.h"
#include "core/text/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillon {

namespace {

bool IsSeparator(char c) {
    return c == ' ' || IsOperator(c);
}

// Where the double-quoted string that opens at `open` ends: the position of
// its closing quote, or the end of the text when it has none.
std::size_t StringEnd(std::string_view text, std::size_t open) {
    const std::size_t close = text.find('"', open + 1);
    return close == std::string_view::npos ? text.size() : close;
}

// Copies text to out, letting pad decide for each operator outside strings
// whether a blank goes before and after it. One pass, so the cost is linear.
template <typename Pad> void CopyPadded(std::string_view text, std::string &out, Pad pad) {
    out.reserve(out.size() + text.size() + text.size() / 4 + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = std::min(StringEnd(text, i) + 1, text.size());
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (IsOperator(c)) {
            const bool before = i == 0 || !IsSeparator(text[i - 1]);
            const bool after = i + 1 == text.size() || !IsSeparator(text[i + 1]);
            pad(c, before, after, out);
        } else {
            out += c;
        }
        ++i;
    }
}

} // namespace

bool IsOperator(char c) {
    return c == '=' || c == '<' || c == '>';
}

std::string PadOperatorsBefore(std::string_view text, char op) {
    std::string out;
    CopyPadded(text, out, [op](char c, bool before, bool, std::string &o) {
        if (c == op && before)
            o += ' ';
        o += c;
    });
    return out;
}

std::string PadOperatorsAfter(std::string_view text, char op) {
    std::string out;
    CopyPadded(text, out, [op](char c, bool, bool after, std::string &o) {
        o += c;
        if (c == op && after)
            o += ' ';
    });
    return out;
}

std::string TrimTrailingSpaces(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view()
                                                      : text.substr(0, last + 1));
}

namespace {

// What the padding pass does at a byte of the code part.
enum FormatClass : unsigned char { kPlain, kTab, kQuote, kOperator };

constexpr std::array<unsigned char, 256> kFormatClass = [] {
    std::array<unsigned char, 256> table{};
    table['\t'] = kTab;
    table['"'] = kQuote;
    table['='] = table['<'] = table['>'] = kOperator;
    return table;
}();

// The bytes the padding pass stops at.
constexpr std::array<unsigned char, 256> kFormatSpecial = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = kFormatClass[c] != kPlain;
    return table;
}();

// Copies n bytes to p, a TAB as a blank when tabs is set; returns the end.
inline char *CopyLine(char *p, const char *s, std::size_t n, bool tabs) {
    std::memcpy(p, s, n);
    if (tabs) {
        for (std::size_t t = runs::Find(p, n, '\t'); t < n;
             t += 1 + runs::Find(p + t + 1, n - t - 1, '\t'))
            p[t] = ' ';
    }
    return p + n;
}

// The code part s[0, n) with every operator group outside strings set off by
// blanks, in one pass; the six passes of PadOperatorsBefore and
// PadOperatorsAfter give the same. This writes what s[i, stop) makes, at most
// 3 bytes for each, and moves i on to stop. A string that runs past stop is
// copied up to it and goes on from stringEnd at the next call. lineBegin is
// where the line's output begins, or null when that is no longer in the
// buffer (then p[-1] is still the byte written last).
char *CopyPaddedCode(char *p, const char *lineBegin, const char *s, std::size_t &i,
                     std::size_t stop, std::size_t n, std::size_t &stringEnd, bool tabs) {
    const char tab = tabs ? ' ' : '\t';
    if (i < stringEnd) {
        const std::size_t end = std::min(stringEnd, stop);
        p = CopyLine(p, s + i, end - i, tabs);
        i = end;
    }
    while (i < stop) {
        const char c = s[i];
        switch (kFormatClass[static_cast<unsigned char>(c)]) {
        case kPlain:
            // Most bytes are plain: copied a run at a time.
            i = runs::CopyRun(p, s, i, stop, kFormatSpecial);
            break;
        case kTab:
            *p++ = tab;
            ++i;
            break;
        case kQuote: {
            stringEnd = std::min(i + 2 + runs::Find(s + i + 1, n - i - 1, '"'), n);
            const std::size_t end = std::min(stringEnd, stop);
            p = CopyLine(p, s + i, end - i, tabs);
            i = end;
            break;
        }
        default:
            // What was written last is the left neighbour as the passes see
            // it: no blank ever follows an operator that an operator follows.
            if (p == lineBegin || !IsSeparator(p[-1]))
                *p++ = ' ';
            *p++ = c;
            if (i + 1 == n || !IsSeparator(s[i + 1] == '\t' ? tab : s[i + 1]))
                *p++ = ' ';
            ++i;
            break;
        }
    }
    return p;
}

// Formats one line into a buffer. Without a sink the whole line stays there;
// with one, the output is handed on each time a slice of it has gathered, and
// only one byte of it stays behind: the left neighbour of what comes next.
template <bool Streaming> class LineFormatting {
  public:
    LineFormatting(ByteBuffer &buffer, const FormatSettings &settings, PieceSink *sink,
                   std::size_t slice)
        : settings_(settings), sink_(sink),
          slice_(Streaming ? std::max<std::size_t>(slice, 1) : std::string_view::npos),
          buffer_(buffer), out_(buffer, 0), lineStart_(buffer.used), base_(lineStart_) {}

    std::string_view Run(std::string_view line) {
        const bool tabs = settings_.tabToSpace;
        const auto isBlank = [tabs](char c) { return c == ' ' || (tabs && c == '\t'); };

        // The remark runs from the first apostrophe on, quotes or not, and
        // always has a blank after its apostrophe.
        const std::size_t apostrophe = runs::Find(line.data(), line.size(), '\'');
        const bool hasRemark = apostrophe < line.size();
        const std::string_view code = line.substr(0, apostrophe);
        std::string_view body = hasRemark ? line.substr(apostrophe + 1) : std::string_view();
        const bool blankAfterApostrophe = body.empty() || !isBlank(body[0]);
        const std::size_t column =
            settings_.remarksFixed && settings_.remarkColumn > 0 ? settings_.remarkColumn : 0;

        // A whole line makes room for its worst case once.
        if constexpr (!Streaming)
            out_.Reserve(3 * code.size() + column + 3 + body.size());
        // The code part, a slice at a time.
        const char *lineBegin = out_.At(lineStart_);
        std::size_t i = 0;
        std::size_t stringEnd = 0;
        while (i < code.size()) {
            const std::size_t stop =
                Streaming ? i + std::min(slice_, code.size() - i) : code.size();
            if constexpr (Streaming) {
                out_.Reserve(3 * (stop - i));
                lineBegin = base_ == lineStart_ ? out_.At(lineStart_) : nullptr;
            }
            char *p = out_.Cursor();
            if (settings_.spaceAround) {
                p = CopyPaddedCode(p, lineBegin, code.data(), i, stop, code.size(), stringEnd,
                                   tabs);
            } else {
                p = CopyLine(p, code.data() + i, stop - i, tabs);
                i = stop;
            }
            out_.Advance(p);
            HandOn(settings_.remarksFixed);
        }

        std::size_t remarkSize = hasRemark ? 1 + (blankAfterApostrophe ? 1 : 0) + body.size() : 0;
        if constexpr (Streaming)
            out_.Reserve(column + 3);
        if (settings_.remarksFixed) {
            // Trailing blanks of both parts go; the code part keeps exactly one.
            char *p = out_.Cursor();
            char *const base = out_.At(base_);
            while (p > base && p[-1] == ' ')
                --p;
            if (p == base)
                heldBlanks_ = 0;
            *p++ = ' ';
            out_.Advance(p);
            while (!body.empty() && isBlank(body.back()))
                body.remove_suffix(1);
            if (hasRemark) {
                // An apostrophe with nothing after it loses the blank it was given.
                remarkSize = body.empty() ? 1 : 1 + (blankAfterApostrophe ? 1 : 0) + body.size();
            }
            const std::size_t codeSize = handed_ + heldBlanks_ + (out_.Offset() - base_);
            if (remarkSize > 2 && codeSize > 1) {
                const std::size_t used = settings_.alignRight ? codeSize + remarkSize : codeSize;
                if (used < column) {
                    std::memset(out_.Cursor(), ' ', column - used);
                    out_.Advance(out_.Cursor() + (column - used));
                }
            }
        }

        if (hasRemark) {
            char *p = out_.Cursor();
            *p++ = '\'';
            if (blankAfterApostrophe && remarkSize > 1)
                *p++ = ' ';
            out_.Advance(p);
            for (std::size_t at = 0; at < body.size();) {
                const std::size_t n = Streaming ? std::min(slice_, body.size() - at) : body.size();
                if constexpr (Streaming)
                    out_.Reserve(n);
                out_.Advance(CopyLine(out_.Cursor(), body.data() + at, n, tabs));
                at += n;
                HandOn(false);
            }
        }

        if constexpr (!Streaming) {
            out_.Commit();
            return buffer_.View().substr(lineStart_);
        } else {
            PutHeldBlanks();
            if (out_.Offset() > base_)
                sink_->Put(std::string_view(out_.At(base_), out_.Offset() - base_));
            buffer_.used = lineStart_;
            return {};
        }
    }

  private:
    // Hands on what gathered once it is a slice or more. Blanks at the end
    // of the code part may yet be trimmed: with trimming, they are held back
    // and only counted.
    void HandOn(bool trimming) {
        if (!Streaming || out_.Offset() - base_ < slice_)
            return;
        const char *const base = out_.At(base_);
        const char *const end = out_.Cursor();
        const char last = end[-1];
        const char *keep = end;
        if (trimming)
            while (keep > base && keep[-1] == ' ')
                --keep;
        if (keep > base) {
            PutHeldBlanks();
            sink_->Put(std::string_view(base, static_cast<std::size_t>(keep - base)));
            handed_ += static_cast<std::size_t>(keep - base);
        }
        heldBlanks_ += static_cast<std::size_t>(end - keep);
        // The byte written last stays as the left neighbour of what follows.
        *out_.At(lineStart_) = last;
        base_ = lineStart_ + 1;
        out_.Rewind(base_);
    }

    void PutHeldBlanks() {
        static constexpr std::string_view kBlanks = "                                "
                                                    "                                ";
        handed_ += heldBlanks_;
        for (; heldBlanks_ > 0;) {
            const std::size_t n = std::min(heldBlanks_, kBlanks.size());
            sink_->Put(kBlanks.substr(0, n));
            heldBlanks_ -= n;
        }
    }

    const FormatSettings &settings_;
    PieceSink *const sink_;
    const std::size_t slice_;
    ByteBuffer &buffer_;
    ByteWriter out_;
    const std::size_t lineStart_;
    std::size_t base_;           // where the bytes not yet handed on begin
    std::size_t handed_ = 0;     // bytes of the line handed on
    std::size_t heldBlanks_ = 0; // blanks counted but not yet handed on
};

} // namespace

std::string_view FormatLineInto(ByteBuffer &out, std::string_view line,
                                const FormatSettings &settings) {
    return LineFormatting<false>(out, settings, nullptr, 0).Run(line);
}

void FormatLineTo(ByteBuffer &scratch, std::string_view line, const FormatSettings &settings,
                  PieceSink &sink, std::size_t slice) {
    scratch.Clear();
    LineFormatting<true>(scratch, settings, &sink, slice).Run(line);
}

std::string FormatLine(std::string_view line, const FormatSettings &settings) {
    ByteBuffer buffer;
    return std::string(FormatLineInto(buffer, line, settings));
}

} // namespace quillon
