/*
 * Turns a hunk of lines that formatting would change into text a CI service can read. Both forms
 * share one sentence from Message and differ in how they protect it: the GitHub line
 * percent-escapes it, the GitLab finding passes it and the path through JsonString. A finding is a
 * complete JSON object ending in a line break, and JsonArray relies on that break to tell one
 * value from the next. Its Close must come after the last value, as only it writes the closing
 * bracket.
 */
#include "convert/Annotations.h"

#include "core/site/ContentHash.h"

#include <cstdio>

namespace quillon {

namespace {

using Traits = std::char_traits<char>;

constexpr std::string_view kTitle = "Not formatted";

// What the hunk would change, in words.
std::string Message(const DiffHunk &hunk) {
    const std::string first = std::to_string(hunk.firstChanged);
    const std::string last = std::to_string(hunk.lastChanged);
    std::string text;
    if (hunk.changed == 1) {
        text = "Line ";
        text += first;
    } else if (hunk.changed == hunk.lastChanged - hunk.firstChanged + 1) {
        text = "Lines ";
        text += first;
        text += " to ";
        text += last;
    } else {
        text = std::to_string(hunk.changed);
        text += " lines from ";
        text += first;
        text += " to ";
        text += last;
    }
    text += " would change when formatted (quillon-convert --format)";
    return text;
}

// GitHub's escaping of a workflow command: in the message %, CR and LF; in a
// property also the ":" and "," that would end it.
std::string Escaped(std::string_view text, bool property) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '%':
            // Each input byte is looked at once, so the percent signs added here are not escaped
            // again.
            escaped += "%25";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        case ':':
            escaped += property ? "%3A" : ":";
            break;
        case ',':
            escaped += property ? "%2C" : ",";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The length of the UTF-8 sequence at text[i], or 0 when it is none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned min;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // within bounds.
    if (i + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits, and each following byte adds six: E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    unsigned code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Refuses overlong forms such as E0 80 80, surrogates, and values past the end of Unicode,
    // which the lead byte alone does not rule out.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

// The match is exact and case-sensitive, so "GitHub" gives None.
AnnotationFormat AnnotationFormatNamed(std::string_view name) {
    if (name == "github")
        return AnnotationFormat::GitHub;
    if (name == "gitlab")
        return AnnotationFormat::GitLab;
    return AnnotationFormat::None;
}

std::string GitHubAnnotation(std::string_view path, const DiffHunk &hunk) {
    std::string line = "::error file=";
    line += Escaped(path, true);
    line += ",line=";
    line += std::to_string(hunk.firstChanged);
    line += ",endLine=";
    line += std::to_string(hunk.lastChanged);
    line += ",title=";
    line += Escaped(kTitle, true);
    line += "::";
    line += Escaped(Message(hunk), false);
    line += '\n';
    return line;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            // Only one byte is skipped, so a truncated E2 82 becomes two replacement characters
            // and reading resumes at the next possible lead byte.
            json += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            json.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // Six characters and the terminating zero fit. Only ASCII gets here, so c is never
                // negative.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                json += escape;
            } else {
                json += c;
            }
        }
    }
    json += '"';
    return json;
}

std::string GitLabFinding(std::string_view path, const DiffHunk &hunk) {
    ContentHash fingerprint;
    // The fingerprint depends on the path and the two line numbers, not on the message, so a hunk
    // that moves to other lines is hashed from different input.
    fingerprint.AddField(path);
    fingerprint.AddNumber(hunk.firstChanged);
    fingerprint.AddNumber(hunk.lastChanged);
    std::string finding = "{\"description\": ";
    finding += JsonString(Message(hunk));
    finding += ", \"check_name\": \"quillon-format\", \"fingerprint\": \"";
    finding += HashText(fingerprint.Value());
    finding += "\", \"severity\": \"minor\", \"location\": {\"path\": ";
    finding += JsonString(path);
    finding += ", \"lines\": {\"begin\": ";
    finding += std::to_string(hunk.firstChanged);
    finding += ", \"end\": ";
    finding += std::to_string(hunk.lastChanged);
    finding += "}}}\n";
    return finding;
}

JsonArray::JsonArray(std::ostream &out)
    : std::ostream(static_cast<std::streambuf *>(this)), out_(out) {}

bool JsonArray::Put(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out_);
}

std::streamsize JsonArray::xsputn(const char *s, std::streamsize n) {
    // The cast keeps byte 0xFF distinct from eof. A short count tells the stream that the write
    // failed.
    for (std::streamsize i = 0; i < n; ++i)
        if (overflow(static_cast<unsigned char>(s[i])) == Traits::eof())
            return i;
    return n;
}

int JsonArray::overflow(int c) {
    if (c == Traits::eof())
        return Traits::not_eof(c);
    if (c == '\n') {
        // The break is held back, not written: the next byte brings the separator, so "A\nB\n"
        // leaves no trailing comma and blank lines add no empty value.
        lineStart_ = true;
        return c;
    }
    if (lineStart_) {
        if (!Put(any_ ? ",\n  " : "[\n  "))
            return Traits::eof();
        any_ = true;
        lineStart_ = false;
    }
    const char byte = static_cast<char>(c);
    return Put(std::string_view(&byte, 1)) ? c : Traits::eof();
}

bool JsonArray::Close() {
    flush();
    // Also false if an earlier write had already put this stream in a failed state.
    return Put(any_ ? "\n]\n" : "[]\n") && static_cast<bool>(*this);
}

} // namespace quillon
