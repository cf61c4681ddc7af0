#include "main/LineMarkup.h"

#include "keywords/KeywordList.h"

namespace quillon {

namespace {

bool IsWordStart(char c) {
    return c == '#' || c == '$' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWordEnd(char c) {
    return c == ' ' || c == '(';
}

} // namespace

void AppendListingText(std::string &out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
}

std::string MarkupLine(std::string_view line, const KeywordList &keywords) {
    const std::size_t apostrophe = line.find('\'');
    const std::string_view code = line.substr(0, apostrophe);

    std::string remarkHtml;
    if (apostrophe != std::string_view::npos) {
        const std::string_view remark = line.substr(apostrophe);
        remarkHtml.reserve(kRemarkOpening.size() + remark.size() + kRemarkClosing.size() + 16);
        remarkHtml += kRemarkOpening;
        AppendListingText(remarkHtml, remark);
        remarkHtml += kRemarkClosing;
    }

    std::string out;
    out.reserve(code.size() + code.size() / 2 + kFillWidth + remarkHtml.size());

    // The scan looks at the code part without its appended blank; that blank
    // ends every word that reaches the end of the code part.
    const std::size_t n = code.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = code[i];
        if (c == '"') {
            // A string is passed over whole; an unclosed one ends the scan.
            const std::size_t close = code.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? n : close + 1;
            AppendListingText(out, code.substr(i, end - i));
            i = end;
            if (close == std::string_view::npos)
                break;
            continue;
        }
        if (IsWordStart(c)) {
            std::size_t end = i + 1;
            while (end < n && !IsWordEnd(code[end]))
                ++end;
            const std::string_view word = code.substr(i, end - i);
            const bool keyword = keywords.Contains(word);
            if (keyword)
                out += kKeywordOpening;
            AppendListingText(out, word);
            if (keyword)
                out += kKeywordClosing;
            // The terminator (or the appended blank) is passed over with the word.
            if (end < n)
                out += code[end];
            i = end + 1;
            continue;
        }
        AppendListingText(out, code.substr(i, 1));
        ++i;
    }
    out += ' ';

    if (out.size() > 2 && out.size() + remarkHtml.size() < kFillWidth)
        out.append(kFillWidth - out.size() - remarkHtml.size(), ' ');

    out += remarkHtml;
    return out;
}

} // namespace quillon
