#include "main/LineFormatter.h"

#include "main/ByteWriter.h"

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

// Copies n bytes to p, a TAB as a blank when tabs is set; returns the end.
inline char *CopyLine(char *p, const char *s, std::size_t n, bool tabs) {
    std::memcpy(p, s, n);
    if (tabs) {
        char *end = p + n;
        for (char *t = p; (t = static_cast<char *>(std::memchr(t, '\t', end - t))) != nullptr;)
            *t++ = ' ';
    }
    return p + n;
}

// The code part with every operator group outside strings set off by blanks,
// in one pass; the six passes of PadOperatorsBefore and PadOperatorsAfter
// give the same. Room for 3 * n bytes must be there.
char *CopyPaddedCode(char *p, const char *s, std::size_t n, bool tabs) {
    char *const start = p;
    const char tab = tabs ? ' ' : '\t';
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        switch (kFormatClass[static_cast<unsigned char>(c)]) {
        case kPlain:
            // Most bytes are plain: copied as they are scanned.
            do
                *p++ = s[i++];
            while (i < n && kFormatClass[static_cast<unsigned char>(s[i])] == kPlain);
            break;
        case kTab:
            *p++ = tab;
            ++i;
            break;
        case kQuote: {
            const void *close = std::memchr(s + i + 1, '"', n - i - 1);
            const std::size_t end =
                close ? static_cast<std::size_t>(static_cast<const char *>(close) - s) + 1 : n;
            p = CopyLine(p, s + i, end - i, tabs);
            i = end;
            break;
        }
        default:
            // What was written last is the left neighbour as the passes see
            // it: no blank ever follows an operator that an operator follows.
            if (p == start || !IsSeparator(p[-1]))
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

} // namespace

std::string_view FormatLineInto(std::string &scratch, std::string_view line,
                                const FormatSettings &settings) {
    const bool tabs = settings.tabToSpace;
    const auto isBlank = [tabs](char c) { return c == ' ' || (tabs && c == '\t'); };

    // The remark runs from the first apostrophe on, quotes or not, and always
    // has a blank after its apostrophe.
    const std::size_t apostrophe = line.find('\'');
    const bool hasRemark = apostrophe != std::string_view::npos;
    const std::string_view code = line.substr(0, apostrophe);
    std::string_view body = hasRemark ? line.substr(apostrophe + 1) : std::string_view();
    const bool blankAfterApostrophe = body.empty() || !isBlank(body[0]);

    const std::size_t column =
        settings.remarksFixed && settings.remarkColumn > 0 ? settings.remarkColumn : 0;
    ByteWriter out(scratch, line.size() * 3 + 4 + column);
    char *const start = out.Cursor();
    char *p = settings.spaceAround ? CopyPaddedCode(start, code.data(), code.size(), tabs)
                                   : CopyLine(start, code.data(), code.size(), tabs);

    std::size_t remarkSize = hasRemark ? 1 + (blankAfterApostrophe ? 1 : 0) + body.size() : 0;
    if (settings.remarksFixed) {
        // Trailing blanks of both parts go; the code part keeps exactly one.
        while (p > start && p[-1] == ' ')
            --p;
        *p++ = ' ';
        while (!body.empty() && isBlank(body.back()))
            body.remove_suffix(1);
        if (hasRemark) {
            // An apostrophe with nothing after it loses the blank it was given.
            remarkSize = body.empty() ? 1 : 1 + (blankAfterApostrophe ? 1 : 0) + body.size();
        }
        const auto codeSize = static_cast<std::size_t>(p - start);
        if (remarkSize > 2 && codeSize > 1) {
            const std::size_t used = settings.alignRight ? codeSize + remarkSize : codeSize;
            if (used < column) {
                std::memset(p, ' ', column - used);
                p += column - used;
            }
        }
    }

    if (hasRemark) {
        *p++ = '\'';
        if (blankAfterApostrophe && remarkSize > 1)
            *p++ = ' ';
        p = CopyLine(p, body.data(), body.size(), tabs);
    }
    out.Advance(p);
    return out.Written();
}

std::string FormatLine(std::string_view line, const FormatSettings &settings) {
    std::string scratch;
    return std::string(FormatLineInto(scratch, line, settings));
}

} // namespace quillon
