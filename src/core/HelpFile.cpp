/*
 * Turns the help's HTML into a HelpBook that can be searched by context number. ReadHelpFile joins
 * the file's lines and hands them to ParseHelpText, which takes the title and style and then cuts
 * the body into topics at its marked headings. Titles and keywords go through PlainText, while a
 * topic's html keeps its markup. The helpers work on views of the one text and return copies, so
 * the book does not depend on that text afterwards.
 */
#include "core/HelpFile.h"

#include "core/text/TextFile.h"

#include <cctype>
#include <initializer_list>
#include <string_view>

namespace quillon {

namespace {

// Matched without regard to case but otherwise to the letter: id must be the first attribute,
// after one blank and in double quotes. Any other h1 stays part of the topic it stands in.
constexpr std::string_view kTopicStart = "<h1 id=\"";

// Case-insensitive search for an ASCII needle.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (needle.empty() || text.size() < needle.size())
        return std::string_view::npos;
    // The bound keeps text[i + k] inside the text, and a from past the end gives npos. The casts
    // matter because tolower is undefined for negative char values, which UTF-8 bytes can be.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                        std::tolower(static_cast<unsigned char>(needle[k])))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string_view::npos;
}

// The text between <tag ...> and </tag>, or empty.
// Texts are joined with append, not "literal" + string: GCC 12 at -O3 warns
// falsely (-Wrestrict) inside the latter's insert at the front.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts)
        joined.append(part);
    return joined;
}

// Takes the first match. In "<title>Help</title>" open is 0, start is 6 and end is 11, so four
// characters from position 7 are returned. The closing tag is sought only from start on.
std::string Element(std::string_view text, std::string_view tag) {
    const std::size_t open = FindNoCase(text, Joined({"<", tag}));
    if (open == std::string_view::npos)
        return {};
    const std::size_t start = text.find('>', open);
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = FindNoCase(text, Joined({"</", tag}), start);
    if (end == std::string_view::npos)
        return {};
    return std::string(text.substr(start + 1, end - start - 1));
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

// The value of attribute name inside a start tag, or empty.
std::string Attribute(std::string_view tag, std::string_view name) {
    // The leading blank keeps "id" from matching the end of a longer name such as "data-id".
    const std::string key = Joined({" ", name, "=\""});
    const std::size_t at = FindNoCase(tag, key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos)
        return {};
    return std::string(tag.substr(start, end - start));
}

std::vector<std::string> SplitKeywords(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // With "a; b;" the last round starts at 5, the text's size, and finds an empty word, which is
    // dropped; start then becomes 6 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string word = PlainText(text.substr(start, end - start));
        if (!word.empty())
            result.push_back(std::move(word));
        start = end + 1;
    }
    return result;
}

// Tags that end a line of text when it is shown: they separate words.
bool IsBlockTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/')
        tag.remove_prefix(1);
    // The name ends at the first character that is no letter or digit, so "br/" compares as "br"
    // and "p class=..." as "p".
    std::size_t n = 0;
    while (n < tag.size() && std::isalnum(static_cast<unsigned char>(tag[n])))
        ++n;
    std::string name(tag.substr(0, n));
    for (auto &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char *const blocks[] = {"p",  "br", "h1", "h2",  "h3", "li", "ul", "ol",
                                         "dl", "dt", "dd", "div", "tr", "td", "th", "table"};
    for (const char *block : blocks)
        if (name == block)
            return true;
    return false;
}

} // namespace

// When topics share a context number the first in the book wins. The pointer leads into topics and
// holds only while that list is unchanged.
const HelpTopic *HelpBook::Find(int context) const {
    for (const auto &topic : topics)
        if (topic.context == context)
            return &topic;
    return nullptr;
}

std::string PlainText(std::string_view html) {
    static const struct {
        std::string_view name;
        char ch;
    } entities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                    {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
    std::string out;
    out.reserve(html.size());
    // A blank is only remembered here and written before the next visible character, so runs
    // shrink to one and none is left at either end. "<p>A</p> <b>B</b>C" gives "A BC": the block
    // tag and the blank make one space, the inline tags none.
    bool blank = false;
    auto put = [&](char c) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            return;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    };
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            // A "<" that is never closed ends the result; what follows it is dropped.
            if (end == std::string_view::npos)
                break;
            if (IsBlockTag(html.substr(i + 1, end - i - 1)))
                put(' ');
            i = end + 1;
            continue;
        }
        if (html[i] == '&') {
            bool decoded = false;
            for (const auto &entity : entities)
                if (html.substr(i, entity.name.size()) == entity.name) {
                    put(entity.ch);
                    // Stepping over the whole entity means its result is not decoded again:
                    // "&amp;lt;" becomes "&lt;", not "<". An unknown entity is copied as it
                    // stands.
                    i += entity.name.size();
                    decoded = true;
                    break;
                }
            if (decoded)
                continue;
        }
        put(html[i]);
        ++i;
    }
    return out;
}

HelpBook ParseHelpText(std::string_view text) {
    HelpBook book;
    book.title = PlainText(Element(text, "title"));
    book.style = Trim(Element(text, "style"));
    std::size_t bodyEnd = FindNoCase(text, "</body");
    if (bodyEnd == std::string_view::npos)
        bodyEnd = text.size();

    std::size_t at = FindNoCase(text, kTopicStart);
    while (at != std::string_view::npos && at < bodyEnd) {
        std::size_t next = FindNoCase(text, kTopicStart, at + 1);
        // A topic ends where the next one starts, or at the body's end when no other starts before
        // it.
        const std::size_t end = next == std::string_view::npos || next > bodyEnd ? bodyEnd : next;
        const std::size_t tagEnd = text.find('>', at);
        const std::size_t headEnd = FindNoCase(text, "</h1", at);
        // A heading must close within its own topic; otherwise the topic is skipped and the search
        // goes on at the next one.
        if (tagEnd == std::string_view::npos || headEnd == std::string_view::npos ||
            headEnd > end) {
            at = next;
            continue;
        }
        const std::string_view tag = text.substr(at, tagEnd - at + 1);
        HelpTopic topic;
        const std::string id = Attribute(tag, "id");
        // At most nine digits, so the largest value is 999999999, which fits a 32-bit int, and
        // stoi cannot throw. A sign or letter fails the digit test, and the topic is left out of
        // the book.
        bool number = !id.empty() && id.size() < 10;
        for (char c : id)
            number = number && c >= '0' && c <= '9';
        if (number) {
            topic.context = std::stoi(id);
            topic.title = PlainText(text.substr(tagEnd + 1, headEnd - tagEnd - 1));
            topic.keywords = SplitKeywords(Attribute(tag, "data-keywords"));
            // Starts at the h1 tag itself, so the topic's html includes its heading.
            topic.html = Trim(text.substr(at, end - at));
            book.topics.push_back(std::move(topic));
        }
        // When no further topic start was found, next is npos and the loop ends.
        at = next;
    }
    return book;
}

HelpBook ReadHelpFile(const std::string &path) {
    std::string text;
    for (const auto &line : ReadTextLines(path)) {
        text += line;
        // The line end goes back in so that words on neighbouring lines stay apart.
        text += '\n';
    }
    return ParseHelpText(text);
}

} // namespace quillon
