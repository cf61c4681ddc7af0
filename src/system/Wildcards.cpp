#include "system/Wildcards.h"

#include <cstddef>

namespace quillon {

std::vector<bool> QuotedArguments(std::wstring_view line) {
    std::vector<bool> quoted;
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    std::size_t i = 0;
    // The program's name: to its closing quote, or to the first blank.
    if (i < line.size() && line[i] == L'"') {
        const std::size_t close = line.find(L'"', i + 1);
        i = close == std::wstring_view::npos ? line.size() : close + 1;
        quoted.push_back(true);
    } else {
        while (i < line.size() && !blank(line[i]))
            ++i;
        quoted.push_back(false);
    }
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        bool inQuotes = false, sawQuote = false;
        while (i < line.size() && (inQuotes || !blank(line[i]))) {
            if (line[i] == L'\\') {
                std::size_t run = 0;
                while (i < line.size() && line[i] == L'\\') {
                    ++run;
                    ++i;
                }
                if (i < line.size() && line[i] == L'"') {
                    if (run % 2 == 1)
                        ++i; // a literal quote
                    // else the quote is read next, as one that groups
                }
                continue;
            }
            if (line[i] == L'"') {
                sawQuote = true;
                // "" inside quotes is a literal quote, and the quotes go on.
                if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"')
                    ++i;
                else
                    inQuotes = !inQuotes;
                ++i;
                continue;
            }
            ++i;
        }
        quoted.push_back(sawQuote);
    }
    return quoted;
}

bool HoldsWildcard(std::wstring_view text) {
    return text.find_first_of(L"*?") != std::wstring_view::npos;
}

namespace {
// The units of the character at i: two for a surrogate pair, else one.
std::size_t CharacterLength(std::wstring_view text, std::size_t i) {
    if constexpr (sizeof(wchar_t) == 2) {
        const auto unit = static_cast<unsigned>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const auto next = static_cast<unsigned>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF)
                return 2;
        }
    }
    return 1;
}
} // namespace

bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
    // Greedy with one step back to the last "*": linear enough for names.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == L'?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            starN += CharacterLength(name, starN);
            n = starN;
            p = starP;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace quillon
