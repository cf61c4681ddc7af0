#include "main/LineMarkup.h"

#include "keywords/KeywordList.h"
#include "main/ByteWriter.h"

#include <array>
#include <cstring>

namespace quillon {

namespace {

// What the scan of the code part does at a byte.
enum Class : unsigned char { kOther, kWordStart, kQuote };

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        table[c] = table[c + 32] = kWordStart;
    table['#'] = table['$'] = kWordStart;
    table['"'] = kQuote;
    return table;
}();

// Nonzero for the bytes written as entities.
constexpr std::array<unsigned char, 256> kEntity = [] {
    std::array<unsigned char, 256> table{};
    table['&'] = table['<'] = table['>'] = 1;
    return table;
}();

constexpr std::array<unsigned char, 256> kWordEnd = [] {
    std::array<unsigned char, 256> table{};
    table[' '] = table['('] = 1;
    return table;
}();

// Writes one byte, or its entity, at p; returns the position after it. Room
// for five bytes must be there.
inline char *PutListingByte(char *p, char c) {
    if (!kEntity[static_cast<unsigned char>(c)]) {
        *p++ = c;
        return p;
    }
    switch (c) {
    case '&':
        std::memcpy(p, "&amp;", 5);
        return p + 5;
    case '<':
        std::memcpy(p, "&lt;", 4);
        return p + 4;
    default:
        std::memcpy(p, "&gt;", 4);
        return p + 4;
    }
}

void PutListingText(ByteWriter &out, std::string_view text) {
    out.Reserve(text.size() * 5);
    char *p = out.Cursor();
    for (const char c : text)
        p = PutListingByte(p, c);
    out.Advance(p);
}

} // namespace

void AppendListingText(std::string &out, std::string_view text) {
    ByteWriter writer(out, text.size() + 16);
    PutListingText(writer, text);
    writer.Finish();
}

void MarkupLineTo(std::string &result, std::string_view line, const KeywordList &keywords) {
    const std::size_t apostrophe = line.find('\'');
    const std::string_view code = line.substr(0, apostrophe);

    ByteWriter out(result, line.size() + line.size() / 2 + kFillWidth + kRemarkOpening.size() +
                               kRemarkClosing.size() + 16);
    const std::size_t start = out.Offset();

    // The scan looks at the code part without its appended blank; that blank
    // ends every word that reaches the end of the code part.
    const char *const s = code.data();
    const std::size_t n = code.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        const unsigned char kind = kClass[static_cast<unsigned char>(c)];
        if (kind == kOther) {
            out.Reserve(5);
            out.Advance(PutListingByte(out.Cursor(), c));
            ++i;
            continue;
        }
        if (kind == kQuote) {
            // A string is passed over whole; an unclosed one ends the scan.
            const void *close = std::memchr(s + i + 1, '"', n - i - 1);
            const std::size_t end =
                close ? static_cast<std::size_t>(static_cast<const char *>(close) - s) + 1 : n;
            PutListingText(out, code.substr(i, end - i));
            i = end;
            if (!close)
                break;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n && !kWordEnd[static_cast<unsigned char>(s[end])])
            ++end;
        const std::string_view word = code.substr(i, end - i);
        const bool keyword = keywords.Contains(word);
        if (keyword)
            out.Put(kKeywordOpening);
        PutListingText(out, word);
        if (keyword)
            out.Put(kKeywordClosing);
        // The terminator (or the appended blank) is passed over with the word.
        if (end < n)
            out.Put(s[end]);
        i = end + 1;
    }
    out.Put(' ');
    const std::size_t codeEnd = out.Offset();

    if (apostrophe != std::string_view::npos) {
        out.Put(kRemarkOpening);
        PutListingText(out, line.substr(apostrophe));
        out.Put(kRemarkClosing);
    }

    // The fill goes between the code part and the remark; when there is any,
    // the whole line is shorter than the fill width, so moving the remark on
    // costs next to nothing.
    const std::size_t codeSize = codeEnd - start;
    const std::size_t remarkSize = out.Offset() - codeEnd;
    if (codeSize > 2 && codeSize + remarkSize < kFillWidth) {
        const std::size_t fill = kFillWidth - codeSize - remarkSize;
        out.Reserve(fill);
        char *gap = out.At(codeEnd);
        std::memmove(gap + fill, gap, remarkSize);
        std::memset(gap, ' ', fill);
        out.Advance(out.Cursor() + fill);
    }
    out.Finish();
}

std::string MarkupLine(std::string_view line, const KeywordList &keywords) {
    std::string out;
    MarkupLineTo(out, line, keywords);
    return out;
}

} // namespace quillon
