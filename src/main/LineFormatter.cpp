#include "main/LineFormatter.h"

#include <algorithm>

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

void TrimInPlace(std::string &text) {
    const std::size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos ? 0 : last + 1);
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

std::string FormatLine(std::string_view line, const FormatSettings &settings) {
    std::string tabless;
    if (settings.tabToSpace && line.find('\t') != std::string_view::npos) {
        tabless.assign(line);
        std::replace(tabless.begin(), tabless.end(), '\t', ' ');
        line = tabless;
    }

    // The remark runs from the first apostrophe on, quotes or not, and always
    // has a blank after its apostrophe.
    const std::size_t apostrophe = line.find('\'');
    std::string_view codeText = line;
    std::string remark;
    if (apostrophe != std::string_view::npos) {
        codeText = line.substr(0, apostrophe);
        const std::string_view rest = line.substr(apostrophe);
        remark.reserve(rest.size() + 1);
        remark += '\'';
        if (rest.size() == 1 || rest[1] != ' ')
            remark += ' ';
        remark.append(rest.substr(1));
    }

    // The six operator passes give the same as one pass that sets off every
    // operator group (outside strings) at once.
    std::string code;
    if (settings.spaceAround) {
        CopyPadded(codeText, code, [](char c, bool before, bool after, std::string &o) {
            if (before)
                o += ' ';
            o += c;
            if (after)
                o += ' ';
        });
    } else {
        code.assign(codeText);
    }

    if (settings.remarksFixed) {
        TrimInPlace(code);
        code += ' ';
        TrimInPlace(remark);
        if (remark.size() > 2 && code.size() > 1) {
            const long column = settings.remarkColumn;
            if (!settings.alignRight) {
                if (static_cast<long>(code.size()) < column)
                    code.append(static_cast<std::size_t>(column) - code.size(), ' ');
            } else {
                const long used = static_cast<long>(code.size() + remark.size());
                if (used < column)
                    code.append(static_cast<std::size_t>(column - used), ' ');
            }
        }
    }

    code += remark;
    return code;
}

} // namespace quillon
