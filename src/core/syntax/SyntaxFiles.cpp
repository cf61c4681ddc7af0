#include "core/syntax/SyntaxFiles.h"

#include "core/keywords/KeywordList.h"
#include "core/page/PageBuilder.h"
#include "core/syntax/LineSpans.h"
#include "core/text/Cp1252.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace quillon {

namespace {

// The name, scope and group every file gives the language.
constexpr std::string_view kLanguageName = "Quillon Task";

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The entries a word can equal, each once whatever its letter case, longest
// first: an alternation then tries a longer word before its prefix.
std::vector<std::string> MatchableKeywords(const KeywordList &keywords) {
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    for (const std::string &entry : keywords.Entries()) {
        if (entry.empty() || !StartsWord(entry[0]) ||
            entry.find_first_of(" ('") != std::string::npos)
            continue;
        if (seen.insert(FoldCase(entry)).second)
            words.push_back(entry);
    }
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    return words;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// How a regular expression names a character by its code: a byte of
// ASCII, and any other character by its Unicode number.
struct CodeSpelling {
    std::string_view ascii;     // then two hex digits
    std::string_view wideOpen;  // then four hex digits
    std::string_view wideClose; // after them
};
// PCRE (Kate) and Oniguruma (TextMate) alike; and Vim, whose own differ.
constexpr CodeSpelling kRegexCodes{"\\x", "\\x{", "}"};
constexpr CodeSpelling kVimCodes{"\\%x", "\\%u", ""};

// A keyword as a regular expression, in ASCII: letters, digits and "_" as
// they are, every other character by its code, which reads as that
// character and nothing else.
std::string Literal(std::string_view word, const CodeSpelling &codes) {
    std::string out;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAlnum(c) || c == '_') {
            out += ch;
        } else if (c < 0x80) {
            out += codes.ascii;
            out += Hex(c, 2);
        } else {
            out += codes.wideOpen;
            out += Hex(static_cast<unsigned>(Cp1252ToUnicode(c)), 4);
            out += codes.wideClose;
        }
    }
    return out;
}
std::string RegexLiteral(std::string_view word) {
    return Literal(word, kRegexCodes);
}
std::string VimLiteral(std::string_view word) {
    return Literal(word, kVimCodes);
}

std::string Alternation(const std::vector<std::string> &words, std::size_t from, std::size_t to,
                        std::string (*literal)(std::string_view), std::string_view bar) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            out += bar;
        out += literal(words[i]);
    }
    return out;
}

// "&", "<", ">" and the double quote as entities.
std::string XmlAttribute(std::string_view text) {
    return EscapeHtml(text);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The patterns every file shares, as PCRE and Oniguruma read them. A word
// runs from a letter, "#" or "$" to a blank, "(" or the remark; a keyword is
// a whole word; a label is the first word of its line, a name and a colon
// that ends the word, or is followed by a tab (the word then runs on, and
// none of it is a keyword).
constexpr std::string_view kRemark = "'.*";
constexpr std::string_view kString = "\"[^\"'\\n]*\"?";
constexpr std::string_view kLabelName = "[A-Za-z][A-Za-z0-9_]*:(?=[ \\t']|$)";
constexpr std::string_view kLabelTail = "\\t[^ ('\\n]*";
constexpr std::string_view kWord = "[A-Za-z#$][^ ('\\n]*";
constexpr std::string_view kWordEnd = "(?=[ (']|$)";

std::string KateFile(const std::vector<std::string> &words) {
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE language>\n"
           // No two hyphens in a row may stand in an XML comment.
           "<!-- Quillon task files (.TSK), made from quillon-convert's keyword list by its\n"
           "     option print-syntax with kate. Install as\n"
           "     ~/.local/share/org.kde.syntax-highlighting/syntax/quillon.xml -->\n";
    out += "<language name=\"" + std::string(kLanguageName) +
           "\" section=\"Sources\" version=\"1\" kateversion=\"5.62\" "
           "extensions=\"*.tsk;*.TSK\" mimetype=\"text/x-quillon-task\" casesensitive=\"0\">\n";
    out += "  <highlighting>\n"
           "    <contexts>\n"
           // Blanks and tabs open a line; a label is the first word after them.
           "      <context name=\"LineStart\" attribute=\"Normal Text\" lineEndContext=\"#stay\" "
           "fallthroughContext=\"Code\">\n"
           "        <RegExpr attribute=\"Normal Text\" String=\"[ \\t]+\" context=\"#stay\"/>\n"
           "        <RegExpr attribute=\"Label\" String=\"" +
           XmlAttribute(kLabelName) +
           "\" context=\"LabelEnd\"/>\n"
           "      </context>\n"
           "      <context name=\"LabelEnd\" attribute=\"Normal Text\" lineEndContext=\"#pop\" "
           "fallthroughContext=\"#pop!Code\">\n"
           "        <RegExpr attribute=\"Normal Text\" String=\"" +
           XmlAttribute(kLabelTail) +
           "\" context=\"#pop!Code\"/>\n"
           "      </context>\n"
           "      <context name=\"Code\" attribute=\"Normal Text\" lineEndContext=\"#pop\">\n"
           "        <DetectChar attribute=\"Remark\" char=\"'\" context=\"Remark\"/>\n"
           "        <RegExpr attribute=\"String\" String=\"" +
           XmlAttribute(kString) + "\" context=\"#stay\"/>\n";
    if (!words.empty())
        out += "        <RegExpr attribute=\"Keyword\" insensitive=\"true\" String=\"(?:" +
               XmlAttribute(Alternation(words, 0, words.size(), RegexLiteral, "|")) + ")" +
               XmlAttribute(kWordEnd) + "\" context=\"#stay\"/>\n";
    out += "        <RegExpr attribute=\"Normal Text\" String=\"" + XmlAttribute(kWord) +
           "\" context=\"#stay\"/>\n"
           "      </context>\n"
           "      <context name=\"Remark\" attribute=\"Remark\" lineEndContext=\"#pop#pop\"/>\n"
           "    </contexts>\n"
           "    <itemDatas>\n"
           "      <itemData name=\"Normal Text\" defStyleNum=\"dsNormal\"/>\n"
           "      <itemData name=\"Keyword\" defStyleNum=\"dsKeyword\"/>\n"
           "      <itemData name=\"Remark\" defStyleNum=\"dsComment\"/>\n"
           "      <itemData name=\"String\" defStyleNum=\"dsString\"/>\n"
           "      <itemData name=\"Label\" defStyleNum=\"dsFunction\"/>\n"
           "    </itemDatas>\n"
           "  </highlighting>\n"
           "  <general>\n"
           "    <comments>\n"
           "      <comment name=\"singleLine\" start=\"'\"/>\n"
           "    </comments>\n"
           "    <keywords casesensitive=\"0\"/>\n"
           "  </general>\n"
           "</language>\n";
    return out;
}

constexpr std::string_view kVimFtdetect = "au BufRead,BufNewFile *.tsk,*.TSK setfiletype quillon";

std::string VimFile(const std::vector<std::string> &words) {
    std::string out;
    out += "\" Vim syntax file\n"
           "\" Language: Quillon task files (.TSK)\n"
           "\" Made by quillon-convert --print-syntax vim from its keyword list. Install as\n"
           "\" ~/.vim/syntax/quillon.vim, with this line as ~/.vim/ftdetect/quillon.vim\n"
           "\" (quillon-convert --print-syntax vim-ftdetect):\n"
           "\"   ";
    out += kVimFtdetect;
    out += "\n"
           "if exists(\"b:current_syntax\")\n"
           "  finish\n"
           "endif\n"
           "\n"
           "syn case match\n"
           // Of items that start at one place the last defined wins: a
           // label over a keyword over a plain word.
           "syn match quillonWord /[A-Za-z#$][^ (']*/\n";
    // Some hundreds of words to a line at most.
    constexpr std::size_t kChunk = 200;
    for (std::size_t from = 0; from < words.size(); from += kChunk) {
        const std::size_t to = std::min(words.size(), from + kChunk);
        out += "syn match quillonKeyword /\\c\\%(" +
               Alternation(words, from, to, VimLiteral, "\\|") + "\\)\\%([ (']\\|$\\)\\@=/\n";
    }
    out += "syn match quillonString /\"[^\"']*\"\\=/\n"
           "syn match quillonLabel /\\%(^[ \\t]*\\)\\@<=\\a\\w*:\\%([ \\t']\\|$\\)\\@=/ "
           "nextgroup=quillonLabelTail\n"
           "syn match quillonLabelTail /\\t[^ (']*/ contained\n"
           "syn match quillonRemark /'.*/\n"
           "\n"
           "hi def link quillonKeyword Statement\n"
           "hi def link quillonRemark Comment\n"
           "hi def link quillonString String\n"
           "hi def link quillonLabel Label\n"
           "\n"
           "let b:current_syntax = \"quillon\"\n";
    return out;
}

std::string TextMateFile(const std::vector<std::string> &words) {
    std::string out;
    out += "{\n"
           "  \"name\": " +
           JsonString(kLanguageName) +
           ",\n"
           "  \"scopeName\": \"source.quillon-task\",\n"
           "  \"fileTypes\": [\"tsk\", \"TSK\"],\n"
           "  \"comment\": \"Quillon task files (.TSK), made by quillon-convert --print-syntax "
           "textmate from its keyword list.\",\n"
           "  \"patterns\": [\n"
           "    {\"name\": \"comment.line.apostrophe.quillon\", \"match\": " +
           JsonString(kRemark) +
           "},\n"
           "    {\"name\": \"string.quoted.double.quillon\", \"match\": " +
           JsonString(kString) +
           "},\n"
           "    {\"match\": " +
           JsonString("^[ \\t]*(" + std::string(kLabelName) + ")(?:" + std::string(kLabelTail) +
                      ")?") +
           ", \"captures\": {\"1\": {\"name\": \"entity.name.label.quillon\"}}},\n";
    if (!words.empty())
        out += "    {\"name\": \"keyword.other.quillon\", \"match\": " +
               JsonString("(?i:" + Alternation(words, 0, words.size(), RegexLiteral, "|") + ")" +
                          std::string(kWordEnd)) +
               "},\n";
    out += "    {\"match\": " + JsonString(kWord) +
           "}\n"
           "  ]\n"
           "}\n";
    return out;
}

} // namespace

std::optional<SyntaxFormat> SyntaxFormatNamed(std::string_view name) {
    if (name == "kate")
        return SyntaxFormat::Kate;
    if (name == "vim")
        return SyntaxFormat::Vim;
    if (name == "vim-ftdetect")
        return SyntaxFormat::VimFtdetect;
    if (name == "textmate")
        return SyntaxFormat::TextMate;
    return std::nullopt;
}

std::string SyntaxFile(SyntaxFormat format, const KeywordList &keywords) {
    switch (format) {
    case SyntaxFormat::Kate:
        return KateFile(MatchableKeywords(keywords));
    case SyntaxFormat::Vim:
        return VimFile(MatchableKeywords(keywords));
    case SyntaxFormat::VimFtdetect:
        return std::string(kVimFtdetect) + "\n";
    case SyntaxFormat::TextMate:
        return TextMateFile(MatchableKeywords(keywords));
    }
    return {};
}

} // namespace quillon
