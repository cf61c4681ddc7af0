#include "main/LineMarkup.h"

#include "keywords/KeywordList.h"
#include "main/ByteWriter.h"

#include <array>
#include <cstring>

namespace quillon {

namespace {

// What the scan of the code part does at a byte.
enum Class : unsigned char { kPlain, kWordStart, kQuote, kEntity };

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        table[c] = table[c + 32] = kWordStart;
    table['#'] = table['$'] = kWordStart;
    table['"'] = kQuote;
    table['&'] = table['<'] = table['>'] = kEntity;
    return table;
}();

constexpr std::array<unsigned char, 256> kIsEntity = [] {
    std::array<unsigned char, 256> table{};
    table['&'] = table['<'] = table['>'] = 1;
    return table;
}();

constexpr std::array<unsigned char, 256> kWordEnd = [] {
    std::array<unsigned char, 256> table{};
    table[' '] = table['('] = 1;
    return table;
}();

// Writes the entity of "&", "<" or ">" at p; returns the position after it.
inline char *PutEntity(char *p, char c) {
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

// Copies n bytes to p with "&", "<" and ">" as entities; room for 5 * n
// bytes must be there.
inline char *PutListingText(char *p, const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (kIsEntity[static_cast<unsigned char>(c)])
            p = PutEntity(p, c);
        else
            *p++ = c;
    }
    return p;
}

} // namespace

void AppendListingText(std::string &out, std::string_view text) {
    std::string scratch;
    ByteWriter writer(scratch, text.size() * 5);
    writer.Advance(PutListingText(writer.Cursor(), text.data(), text.size()));
    out += writer.Written();
}

std::string_view MarkupLineInto(std::string &scratch, std::string_view line,
                                const KeywordList &keywords) {
    const std::size_t apostrophe = line.find('\'');
    const std::string_view code = line.substr(0, apostrophe);
    const char *const s = code.data();
    const std::size_t n = code.size();

    // Room for the worst case of the code part: every byte an entity and a
    // keyword in every other byte; the scan below then checks nothing.
    ByteWriter out(scratch, line.size() * 5 + (n / 2 + 1) * 7 + kFillWidth + kRemarkOpening.size() +
                                kRemarkClosing.size() + 8);
    char *p = out.Cursor();
    char *const start = p;

    // The scan looks at the code part without its appended blank; that blank
    // ends every word that reaches the end of the code part.
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        switch (kClass[static_cast<unsigned char>(c)]) {
        case kPlain:
            // Blanks, digits and brackets come in short runs: copied as they
            // are scanned.
            do
                *p++ = s[i++];
            while (i < n && kClass[static_cast<unsigned char>(s[i])] == kPlain);
            break;
        case kEntity:
            p = PutEntity(p, c);
            ++i;
            break;
        case kQuote: {
            // A string is passed over whole; an unclosed one ends the scan.
            const void *close = std::memchr(s + i + 1, '"', n - i - 1);
            const std::size_t end =
                close ? static_cast<std::size_t>(static_cast<const char *>(close) - s) + 1 : n;
            p = PutListingText(p, s + i, end - i);
            i = close ? end : n;
            break;
        }
        default: {
            // The word is copied while its end is looked for; only a keyword
            // moves it on to make room for its opening tag.
            std::size_t end = i;
            char *w = p;
            bool entities = false;
            do {
                const char b = s[end];
                *w++ = b;
                entities |= kIsEntity[static_cast<unsigned char>(b)] != 0;
                ++end;
            } while (end < n && !kWordEnd[static_cast<unsigned char>(s[end])]);
            const bool keyword = keywords.Contains(code.substr(i, end - i));
            if (keyword) {
                std::memcpy(p, kKeywordOpening.data(), kKeywordOpening.size());
                p += kKeywordOpening.size();
            }
            if (entities || keyword)
                p = PutListingText(p, s + i, end - i);
            else
                p = w;
            if (keyword) {
                std::memcpy(p, kKeywordClosing.data(), kKeywordClosing.size());
                p += kKeywordClosing.size();
            }
            // The terminator (or the appended blank) is passed over with the word.
            if (end < n)
                *p++ = s[end];
            i = end + 1;
            break;
        }
        }
    }
    *p++ = ' ';
    char *const codeEnd = p;

    if (apostrophe != std::string_view::npos) {
        std::memcpy(p, kRemarkOpening.data(), kRemarkOpening.size());
        p += kRemarkOpening.size();
        p = PutListingText(p, line.data() + apostrophe, line.size() - apostrophe);
        std::memcpy(p, kRemarkClosing.data(), kRemarkClosing.size());
        p += kRemarkClosing.size();
    }

    // The fill goes between the code part and the remark; when there is any,
    // the whole line is shorter than the fill width, so moving the remark on
    // costs next to nothing (and the room for it was counted above).
    const auto codeSize = static_cast<std::size_t>(codeEnd - start);
    const auto remarkSize = static_cast<std::size_t>(p - codeEnd);
    if (codeSize > 2 && codeSize + remarkSize < kFillWidth) {
        const std::size_t fill = kFillWidth - codeSize - remarkSize;
        std::memmove(codeEnd + fill, codeEnd, remarkSize);
        std::memset(codeEnd, ' ', fill);
        p += fill;
    }
    out.Advance(p);
    return out.Written();
}

std::string MarkupLine(std::string_view line, const KeywordList &keywords) {
    std::string scratch;
    return std::string(MarkupLineInto(scratch, line, keywords));
}

} // namespace quillon
