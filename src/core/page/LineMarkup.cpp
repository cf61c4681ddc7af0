#include "core/page/LineMarkup.h"

#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/ListingMarks.h"
#include "core/text/ByteRuns.h"
#include "core/text/ByteWriter.h"

#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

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
    std::size_t i = 0;
    while (i < n) {
        i = runs::CopyRun(p, s, i, n, kIsEntity);
        if (i < n)
            p = PutEntity(p, s[i++]);
    }
    return p;
}

// The bytes a plain run of the code part stops at.
constexpr std::array<unsigned char, 256> kSpecial = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = kClass[c] != kPlain;
    return table;
}();

// The bytes a word stops at: its end, or an entity to note.
constexpr std::array<unsigned char, 256> kWordStop = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = kWordEnd[c] || kIsEntity[c];
    return table;
}();

// A word ends at a blank or an opening bracket.
std::size_t WordEnd(const char *s, std::size_t from, std::size_t n) {
    while (from < n && !kWordEnd[static_cast<unsigned char>(s[from])])
        ++from;
    return from;
}

// Room for the HTML of n task bytes, the worst case: every byte an entity and
// a keyword in every other byte.
constexpr std::size_t RoomFor(std::size_t n) {
    return n * 5 + (n / 2 + 1) * (kKeywordOpening.size() + kKeywordClosing.size()) + 8;
}

// A keyword in bold.
inline char *PutKeyword(char *p, const char *s, std::size_t n) {
    std::memcpy(p, kKeywordOpening.data(), kKeywordOpening.size());
    p = PutListingText(p + kKeywordOpening.size(), s, n);
    std::memcpy(p, kKeywordClosing.data(), kKeywordClosing.size());
    return p + kKeywordClosing.size();
}

// The word that makes the next word or string a link.
enum class Lead { kNone, kLabel, kTask };

// The first four bytes of a word with ASCII letters in capitals, as one
// number: the leading words are told apart by one compare.
inline std::uint32_t Packed4(const char *s) {
    std::uint32_t value;
    std::memcpy(&value, s, 4);
    return value & 0xDFDFDFDFu;
}
constexpr std::uint32_t PackedName(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3])) << 24;
}

// GOTO, GOSUB and CALL lead to a label, RUN to a task, in any letter case.
// Every word of a linked line comes by here: no copy is folded. A byte that
// is no letter never turns into one under the mask, as no byte of a leading
// word is anything but a letter.
inline Lead LeadOf(const char *s, std::size_t n) {
    if (n == 4) {
        const std::uint32_t word = Packed4(s);
        return word == PackedName("GOTO") || word == PackedName("CALL") ? Lead::kLabel
                                                                        : Lead::kNone;
    }
    if (n == 5)
        return Packed4(s) == PackedName("GOSU") && (s[4] & 0xDF) == 'B' ? Lead::kLabel
                                                                        : Lead::kNone;
    if (n == 3)
        return (s[0] & 0xDF) == 'R' && (s[1] & 0xDF) == 'U' && (s[2] & 0xDF) == 'N' ? Lead::kTask
                                                                                    : Lead::kNone;
    return Lead::kNone;
}

// The links of a line, found as the markup walks it: a word from a letter,
// "#" or "$" to a blank or "(" after a leading word, or a string after RUN,
// with only blanks between. The walk stops before each link so that its
// caller can make room for the link's tags.
struct LinkWalk {
    explicit LinkWalk(const ListingMarks &m) : marks(m) {}
    const ListingMarks &marks;
    Lead lead = Lead::kNone;
    std::size_t start = 0; // the link found: the bytes [start, end) of the line
    std::size_t end = 0;
    bool found = false;
    std::string address;

    // Whether the word or string s[from, to), whose name is name, leads
    // somewhere; notes the link when it does.
    bool Leads(std::size_t from, std::size_t to, std::string_view name, bool string) {
        address.clear();
        if (lead == Lead::kLabel && !string && marks.labels) {
            if (const std::size_t target = marks.labels->LineOf(name)) {
                address = "#L";
                address += std::to_string(target);
            }
        } else if (lead == Lead::kTask && marks.tasks) {
            address = marks.tasks->AddressOf(name);
        }
        if (address.empty())
            return false;
        start = from;
        end = to;
        found = true;
        return true;
    }
};

// Stands in for a link walk in the markup that has none.
struct NoLinks {};

// What runs over the end of a part of the code part.
enum class OpenEnd { kNone, kString, kWord, kLongWord };

// The HTML of the code part s[i, n). Unless Last, a string or word that
// reaches n is left open: a word that may be a keyword is not written (it
// starts at wordStart), a longer one is. Given a LinkWalk, the walk stops
// before the first link it finds (links.found), which is left unwritten.
template <bool Last, typename Links = NoLinks>
char *MarkCode(char *p, const char *s, std::size_t i, std::size_t n, const KeywordList &keywords,
               OpenEnd &open, std::size_t &wordStart, Links *links = nullptr) {
    constexpr bool kLinking = std::is_same_v<Links, LinkWalk>;
    while (i < n) {
        const char c = s[i];
        switch (kClass[static_cast<unsigned char>(c)]) {
        case kPlain: {
            // Blanks, digits and brackets come in short runs: copied as they
            // are scanned.
            [[maybe_unused]] const std::size_t from = i;
            i = runs::CopyRun(p, s, i, n, kSpecial);
            if constexpr (kLinking) {
                // Only blanks may stand between a leading word and its link.
                if (links->lead != Lead::kNone &&
                    std::string_view(s + from, i - from).find_first_not_of(' ') !=
                        std::string_view::npos)
                    links->lead = Lead::kNone;
            }
            break;
        }
        case kEntity:
            if constexpr (kLinking)
                links->lead = Lead::kNone;
            p = PutEntity(p, c);
            ++i;
            break;
        case kQuote: {
            // A string is passed over whole; an unclosed one ends the scan.
            const std::size_t close = i + 1 + runs::Find(s + i + 1, n - i - 1, '"');
            const std::size_t end = std::min(close + 1, n);
            if constexpr (kLinking) {
                if (links->lead != Lead::kNone && close < n &&
                    links->Leads(i, end, std::string_view(s + i + 1, close - i - 1), true)) {
                    links->lead = Lead::kNone;
                    return p;
                }
                links->lead = Lead::kNone;
            }
            p = PutListingText(p, s + i, end - i);
            if (!Last && close == n)
                open = OpenEnd::kString;
            i = end;
            break;
        }
        default: {
            if constexpr (kLinking) {
                if (links->lead != Lead::kNone) {
                    const std::size_t end = WordEnd(s, i, n);
                    if (links->Leads(i, end, std::string_view(s + i, end - i), false)) {
                        links->lead = LeadOf(s + i, end - i);
                        if (end < n && s[end] == '(')
                            links->lead = Lead::kNone;
                        return p;
                    }
                }
            }
            // The word is copied while its end is looked for; only a keyword
            // moves it on to make room for its opening tag.
            char *w = p;
            *w++ = c;
            std::size_t end = i + 1;
            bool entities = false;
            for (;;) {
                end = runs::CopyRun(w, s, end, n, kWordStop);
                if (end == n || kWordEnd[static_cast<unsigned char>(s[end])])
                    break;
                entities = true;
                *w++ = s[end++];
            }
            if (!Last && end == n) {
                // The word may go on in the next part.
                if (end - i > keywords.Longest()) {
                    p = entities ? PutListingText(p, s + i, end - i) : w;
                    open = OpenEnd::kLongWord;
                } else {
                    open = OpenEnd::kWord;
                    wordStart = i;
                }
                i = n;
                break;
            }
            const bool keyword = keywords.Contains(std::string_view(s + i, end - i));
            if (keyword)
                p = PutKeyword(p, s + i, end - i);
            else
                p = entities ? PutListingText(p, s + i, end - i) : w;
            if constexpr (kLinking) {
                // An opening bracket ends the word and any lead.
                links->lead = end < n && s[end] == '(' ? Lead::kNone : LeadOf(s + i, end - i);
            }
            // The terminator (or the appended blank) is passed over with the word.
            if (end < n)
                *p++ = s[end];
            i = end + 1;
            break;
        }
        }
    }
    return p;
}

// n blanks at p, sixteen at a time: up to fifteen more are written, which the
// caller has room for.
inline void PutBlanks(char *p, std::size_t n) {
    static constexpr char kBlanks[] = "                ";
    for (std::size_t k = 0; k < n; k += 16)
        std::memcpy(p + k, kBlanks, 16);
}

// The fill at codeEnd that brings a code part of codeSize bytes and a
// remark of at least leastRemark bytes of HTML (none for no remark) to the
// fill width, in whole blocks of blanks (room for fifteen more must be
// there); returns how many blanks it counts.
inline std::size_t PutFill(char *codeEnd, std::size_t codeSize, std::size_t leastRemark) {
    if (codeSize <= 2 || codeSize + leastRemark >= kFillWidth)
        return 0;
    const std::size_t fill = kFillWidth - codeSize - leastRemark;
    PutBlanks(codeEnd, fill);
    return fill;
}

// The remark's HTML, made from remark to end after the fill PutFill made at
// codeEnd: when its entities make it longer than leastRemark, it moves back
// over the blanks it does not need. Returns the end of the line.
inline char *SettleRemark(char *codeEnd, std::size_t fill, std::size_t leastRemark, char *remark,
                          char *end) {
    const auto remarkSize = static_cast<std::size_t>(end - remark);
    if (fill == 0 || remarkSize <= leastRemark)
        return end;
    const std::size_t entities = remarkSize - leastRemark;
    const std::size_t less = fill > entities ? fill - entities : 0;
    std::memmove(codeEnd + less, remark, remarkSize);
    return codeEnd + less + remarkSize;
}

// What follows the code part's HTML, which runs from start to p: the blank
// that ends it, the remark (n bytes at s) in italics and colour, and the fill
// that brings the two to the fill width. tagBytes of the code part's HTML
// are links, left out of the fill's count. Returns the end of the line. The
// fill comes first (PutFill), then the remark (SettleRemark).
inline char *EndLine(char *start, char *p, const char *s, std::size_t n, std::size_t tagBytes) {
    *p++ = ' ';
    char *const codeEnd = p;
    const auto codeSize = static_cast<std::size_t>(codeEnd - start) - tagBytes;
    const std::size_t leastRemark = n > 0 ? kRemarkOpening.size() + n + kRemarkClosing.size() : 0;
    const std::size_t fill = PutFill(codeEnd, codeSize, leastRemark);
    p += fill;
    if (n > 0) {
        char *const remark = p;
        std::memcpy(p, kRemarkOpening.data(), kRemarkOpening.size());
        p = PutListingText(p + kRemarkOpening.size(), s, n);
        std::memcpy(p, kRemarkClosing.data(), kRemarkClosing.size());
        p = SettleRemark(codeEnd, fill, leastRemark, remark, p + kRemarkClosing.size());
    }
    return p;
}

} // namespace

void AppendListingText(std::string &out, std::string_view text) {
    ByteBuffer buffer;
    ByteWriter writer(buffer, text.size() * 5);
    writer.Advance(PutListingText(writer.Cursor(), text.data(), text.size()));
    writer.Commit();
    out += buffer.View();
}

LineMarking::LineMarking(ByteBuffer &buffer, const KeywordList &keywords, PieceSink *sink,
                         std::size_t slice)
    : buffer_(buffer), out_(buffer, 0), keywords_(keywords), sink_(sink),
      slice_(sink ? std::max<std::size_t>(slice, 1) : std::string_view::npos),
      lineStart_(buffer.used) {}

// The HTML of the code part s[0, n). With last unset, a word or string that
// reaches n goes on in the next part.
char *LineMarking::ScanCode(char *p, const char *s, std::size_t n, bool last) {
    std::size_t i = 0;
    // What the part before left open.
    if (!word_.empty() || inLongWord_) {
        const std::size_t end = WordEnd(s, 0, n);
        if (inLongWord_) {
            p = PutListingText(p, s, end);
        } else if (end < n || last) {
            word_.append(s, end);
            p = keywords_.Contains(word_) ? PutKeyword(p, word_.data(), word_.size())
                                          : PutListingText(p, word_.data(), word_.size());
            word_.clear();
        } else {
            word_.append(s, end);
            if (word_.size() > keywords_.Longest()) {
                p = PutListingText(p, word_.data(), word_.size());
                word_.clear();
                inLongWord_ = true;
            }
        }
        if (end < n) {
            // The terminator is passed over with the word.
            *p++ = s[end];
            inLongWord_ = false;
        } else if (last) {
            inLongWord_ = false;
        }
        i = end < n ? end + 1 : n;
    } else if (inString_) {
        const std::size_t close = runs::Find(s, n, '"');
        const std::size_t end = std::min(close + 1, n);
        p = PutListingText(p, s, end);
        inString_ = close == n && !last;
        i = end;
    }

    if (i >= n)
        return p; // what was open may still be
    OpenEnd open = OpenEnd::kNone;
    std::size_t wordStart = 0;
    p = last ? MarkCode<true>(p, s, i, n, keywords_, open, wordStart)
             : MarkCode<false>(p, s, i, n, keywords_, open, wordStart);
    inString_ = open == OpenEnd::kString;
    inLongWord_ = open == OpenEnd::kLongWord;
    if (open == OpenEnd::kWord)
        word_.assign(s + wordStart, n - wordStart);
    return p;
}

void LineMarking::EndCode() {
    // The scan looks at the code part without its appended blank; that blank
    // ends every word that reaches the end of the code part.
    out_.Reserve(RoomFor(word_.size()) + 1);
    char *p = out_.Cursor();
    if (!word_.empty() || inLongWord_ || inString_)
        p = ScanCode(p, "", 0, true);
    *p++ = ' ';
    out_.Advance(p);
    codeEnd_ = out_.Offset();
}

void LineMarking::Feed(std::string_view part, bool last) {
    while (!part.empty()) {
        const std::string_view slice = part.substr(0, slice_);
        part.remove_prefix(slice.size());
        if (inRemark_) {
            out_.Reserve(slice.size() * 5);
            out_.Advance(PutListingText(out_.Cursor(), slice.data(), slice.size()));
        } else {
            // The remark runs from the first apostrophe on.
            const std::size_t n = runs::Find(slice.data(), slice.size(), '\'');
            const std::size_t apostrophe = n < slice.size() ? n : std::string_view::npos;
            out_.Reserve(RoomFor(n + word_.size()) + kRemarkOpening.size() +
                         (slice.size() - n) * 5);
            const bool codeEnds = apostrophe != std::string_view::npos;
            out_.Advance(
                ScanCode(out_.Cursor(), slice.data(), n, codeEnds || (last && part.empty())));
            if (codeEnds) {
                EndCode();
                inRemark_ = true;
                char *p = out_.Cursor();
                std::memcpy(p, kRemarkOpening.data(), kRemarkOpening.size());
                p += kRemarkOpening.size();
                out_.Advance(PutListingText(p, slice.data() + n, slice.size() - n));
            }
        }
        HandOn();
    }
}

void LineMarking::HandOn() {
    // Nothing goes before the line has reached the fill width: until then,
    // the fill may yet go in before the remark.
    if (!sink_ || out_.Offset() - lineStart_ < std::max(slice_, kFillWidth))
        return;
    sink_->Put(std::string_view(out_.At(lineStart_), out_.Offset() - lineStart_));
    out_.Rewind(lineStart_);
    handed_ = true;
}

std::string_view LineMarking::Finish() {
    if (!inRemark_)
        EndCode();
    out_.Reserve(kRemarkClosing.size() + kFillWidth);
    if (inRemark_) {
        std::memcpy(out_.Cursor(), kRemarkClosing.data(), kRemarkClosing.size());
        out_.Advance(out_.Cursor() + kRemarkClosing.size());
    }
    // The fill goes between the code part and the remark; when there is any,
    // the whole line is shorter than the fill width (so none of it was handed
    // on), and moving the remark on costs next to nothing.
    if (!handed_) {
        const std::size_t codeSize = codeEnd_ - lineStart_;
        const std::size_t remarkSize = out_.Offset() - codeEnd_;
        if (codeSize > 2 && codeSize + remarkSize < kFillWidth) {
            const std::size_t fill = kFillWidth - codeSize - remarkSize;
            char *const codeEnd = out_.At(codeEnd_);
            std::memmove(codeEnd + fill, codeEnd, remarkSize);
            std::memset(codeEnd, ' ', fill);
            out_.Advance(out_.Cursor() + fill);
        }
    }
    if (!sink_) {
        out_.Commit();
        return buffer_.View().substr(lineStart_);
    }
    if (out_.Offset() > lineStart_)
        sink_->Put(std::string_view(out_.At(lineStart_), out_.Offset() - lineStart_));
    buffer_.used = lineStart_;
    return {};
}

namespace {} // namespace

std::string_view MarkupLinkedLineInto(ByteBuffer &out, std::string_view line,
                                      const KeywordList &keywords, const ListingMarks &marks) {
    if (!marks.anchors || (!marks.labels && !marks.tasks))
        return MarkupLineInto(out, line, keywords);
    const char *const s = line.data();
    const std::size_t n = runs::Find(s, line.size(), '\'');
    const std::size_t remark = line.size() - n;
    const std::size_t rest =
        remark * 5 + kRemarkOpening.size() + kRemarkClosing.size() + kFillWidth + 16;
    ByteWriter writer(out, RoomFor(n) + rest);
    const std::size_t begin = writer.Offset();
    char *p = writer.Cursor();
    std::size_t linkBytes = 0; // the links' tags, left out of the fill
    std::size_t i = 0;
    OpenEnd open = OpenEnd::kNone;
    std::size_t wordStart = 0;
    LinkWalk links(marks);
    for (;;) {
        links.found = false;
        p = MarkCode<true>(p, s, i, n, keywords, open, wordStart, &links);
        if (!links.found)
            break;
        // Room for the tags, every byte of the address an entity at worst.
        writer.Advance(p);
        writer.Reserve(links.address.size() * 6 + 15 + RoomFor(n - links.start) + rest);
        p = writer.Cursor();
        char *const tagStart = p;
        std::memcpy(p, "<a href=\"", 9);
        p += 9;
        for (const char c : links.address) {
            if (c == '"') {
                std::memcpy(p, "&quot;", 6);
                p += 6;
            } else if (c == '&' || c == '<' || c == '>') {
                p = PutEntity(p, c);
            } else {
                *p++ = c;
            }
        }
        std::memcpy(p, "\">", 2);
        p += 2;
        linkBytes += static_cast<std::size_t>(p - tagStart);
        p = MarkCode<true>(p, s, links.start, links.end, keywords, open, wordStart);
        std::memcpy(p, "</a>", 4);
        p += 4;
        linkBytes += 4;
        i = links.end;
    }
    writer.Advance(EndLine(writer.At(begin), p, s + n, remark, linkBytes));
    writer.Commit();
    return out.View().substr(begin);
}

void OpenMarkedLine(ByteBuffer &out, const ListingMarks &marks, std::size_t lineNumber) {
    if (!marks.Any())
        return;
    ByteWriter writer(out, 48);
    char *p = writer.Cursor();
    std::memcpy(p, "<span", 5);
    p += 5;
    if (marks.anchors) {
        std::memcpy(p, " id=\"L", 6);
        p = std::to_chars(p + 6, p + 30, lineNumber).ptr;
        *p++ = '"';
    }
    if (marks.numbers) {
        std::memcpy(p, " class=\"n\"", 10);
        p += 10;
    }
    *p++ = '>';
    writer.Advance(p);
    writer.Commit();
}

void CloseMarkedLine(ByteBuffer &out, const ListingMarks &marks) {
    if (!marks.Any())
        return;
    ByteWriter writer(out, 7);
    char *p = writer.Cursor();
    std::memcpy(p, "</span>", 7);
    writer.Advance(p + 7);
    writer.Commit();
}

std::string_view MarkupLineInto(ByteBuffer &out, std::string_view line,
                                const KeywordList &keywords) {
    // The whole line at once: the same as LineMarking given one part, with
    // no part left open.
    const char *const s = line.data();
    const std::size_t n = runs::Find(s, line.size(), '\'');
    const std::size_t remark = line.size() - n;
    ByteWriter writer(out, RoomFor(n) + remark * 5 + kRemarkOpening.size() + kRemarkClosing.size() +
                               kFillWidth + 16);
    char *const start = writer.Cursor();
    OpenEnd open = OpenEnd::kNone;
    std::size_t wordStart = 0;
    char *const p = MarkCode<true>(start, s, 0, n, keywords, open, wordStart);
    writer.Advance(EndLine(start, p, s + n, remark, 0));
    const std::size_t begin = static_cast<std::size_t>(start - out.bytes.data());
    writer.Commit();
    return out.View().substr(begin);
}

namespace {

// The one pass: the formatter's changes are made as the markup walks the
// task's own bytes. What the walk does at a byte of the code part, under the
// formatter's TAB and operator settings.
enum OnePassClass : unsigned char {
    kOnePlain,
    kOneWordStart,
    kOneQuote,
    kOneEntity,
    kOneOperator, // set off by blanks
    kOneTab,      // written as a blank
};

// What a byte a word stops at does.
enum WordStopKind : unsigned char {
    kWordEnds,     // a blank, "(" or a TAB that becomes a blank: written after the word
    kWordEntity,   // written as an entity inside the word
    kWordOperator, // ends the word; the blank before the operator follows it
    kWordQuote,    // opens a string for the padding inside the word
};

template <bool Tabs, bool Pad> struct OnePassTables {
    static constexpr std::array<unsigned char, 256> kClasses = [] {
        std::array<unsigned char, 256> table{};
        for (unsigned c = 0; c < 256; ++c) {
            switch (kClass[c]) {
            case kWordStart:
                table[c] = kOneWordStart;
                break;
            case kQuote:
                table[c] = kOneQuote;
                break;
            case kEntity:
                table[c] = kOneEntity;
                break;
            default:
                table[c] = kOnePlain;
                break;
            }
        }
        if (Tabs)
            table['\t'] = kOneTab;
        if (Pad)
            table['='] = table['<'] = table['>'] = kOneOperator;
        return table;
    }();
    // The bytes a plain run stops at.
    static constexpr std::array<unsigned char, 256> kRunStop = [] {
        std::array<unsigned char, 256> table{};
        for (unsigned c = 0; c < 256; ++c)
            table[c] = kClasses[c] != kOnePlain;
        return table;
    }();
    // The bytes a word stops at: its end (a blank, "(", a TAB that becomes
    // a blank, an operator that gets one before it), an entity, or a double
    // quote that opens a string for the padding but not for the markup.
    static constexpr std::array<unsigned char, 256> kWordStop = [] {
        std::array<unsigned char, 256> table{};
        table[' '] = table['('] = table['&'] = table['<'] = table['>'] = 1;
        if (Tabs)
            table['\t'] = 1;
        if (Pad)
            table['='] = table['"'] = 1;
        return table;
    }();
    static constexpr std::array<unsigned char, 256> kWordStopKind = [] {
        std::array<unsigned char, 256> table{};
        table['&'] = table['<'] = table['>'] = kWordEntity;
        if (Pad) {
            table['='] = table['<'] = table['>'] = kWordOperator;
            table['"'] = kWordQuote;
        }
        return table;
    }();
};

// A blank or an operator, as the padding sees a byte of the code part.
template <bool Tabs> inline bool IsPadSeparator(char c) {
    return c == ' ' || c == '=' || c == '<' || c == '>' || (Tabs && c == '\t');
}

// Every TAB of [from, to) as a blank (no tag or entity holds one).
inline void BlankTabs(char *from, const char *to) {
    const auto n = static_cast<std::size_t>(to - from);
    for (std::size_t t = runs::Find(from, n, '\t'); t < n;
         t += 1 + runs::Find(from + t + 1, n - t - 1, '\t'))
        from[t] = ' ';
}

// The HTML of the formatted code part s[0, n), written at p; inserted counts
// the blanks the padding adds. Null when a double quote stands inside a word
// under the padding: the formatter opens a string there and the markup does
// not, so the two would see what follows differently.
template <bool Tabs, bool Pad>
char *FormatMarkCode(char *p, const char *s, std::size_t n, const KeywordList &keywords,
                     std::size_t &inserted) {
    using Tables = OnePassTables<Tabs, Pad>;
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        switch (Tables::kClasses[static_cast<unsigned char>(c)]) {
        case kOnePlain:
            i = runs::CopyRun(p, s, i, n, Tables::kRunStop);
            break;
        case kOneTab:
            *p++ = ' ';
            ++i;
            break;
        case kOneEntity:
            p = PutEntity(p, c);
            ++i;
            break;
        case kOneOperator:
            // The byte before in the task is the one written before: a blank
            // after an operator never comes before another operator. The
            // line's first byte has no blank or operator before it.
            if (i == 0 || !IsPadSeparator<Tabs>(s[i - 1])) {
                *p++ = ' ';
                ++inserted;
            }
            p = c == '=' ? (*p = '=', p + 1) : PutEntity(p, c);
            if (i + 1 == n || !IsPadSeparator<Tabs>(s[i + 1])) {
                *p++ = ' ';
                ++inserted;
            }
            ++i;
            break;
        case kOneQuote: {
            // The padding and the markup both pass over a string whole.
            const std::size_t close = i + 1 + runs::Find(s + i + 1, n - i - 1, '"');
            const std::size_t end = std::min(close + 1, n);
            char *const from = p;
            p = PutListingText(p, s + i, end - i);
            if constexpr (Tabs)
                BlankTabs(from, p);
            i = end;
            break;
        }
        default: {
            // The word is written while its end is looked for; a keyword
            // writes it again behind its opening tag.
            char *w = p;
            *w++ = c;
            std::size_t end = i + 1;
            unsigned char stop = kWordEnds;
            for (;;) {
                end = runs::CopyRun(w, s, end, n, Tables::kWordStop);
                if (end == n)
                    break;
                stop = Tables::kWordStopKind[static_cast<unsigned char>(s[end])];
                if (stop != kWordEntity)
                    break;
                w = PutEntity(w, s[end]);
                ++end;
            }
            if (stop == kWordQuote)
                return nullptr;
            p = keywords.Contains(std::string_view(s + i, end - i)) ? PutKeyword(p, s + i, end - i)
                                                                    : w;
            if (end == n) {
                i = n;
            } else if (stop == kWordOperator) {
                i = end; // the operator writes the blank that ends the word
            } else {
                *p++ = Tabs && s[end] == '\t' ? ' ' : s[end];
                i = end + 1;
            }
            break;
        }
        }
    }
    return p;
}

// The whole formatted and marked-up line s[0, size) at start; returns its
// end, or null as FormatMarkCode does.
template <bool Tabs, bool Pad>
char *FormatMarkLine(char *const start, const char *s, std::size_t size,
                     const FormatSettings &settings, const KeywordList &keywords) {
    const std::size_t n = runs::Find(s, size, '\'');
    std::size_t inserted = 0;
    char *p = FormatMarkCode<Tabs, Pad>(start, s, n, keywords, inserted);
    if (!p)
        return nullptr;
    // The remark runs from the first apostrophe on and always has a blank
    // after its apostrophe.
    const bool hasRemark = n < size;
    const char *const body = s + n + 1;
    std::size_t bodySize = hasRemark ? size - n - 1 : 0;
    const auto isBlank = [](char c) { return c == ' ' || (Tabs && c == '\t'); };
    const bool blankAfterApostrophe = bodySize == 0 || !isBlank(body[0]);
    bool blank = hasRemark && blankAfterApostrophe;
    if (settings.remarksFixed) {
        // Trailing blanks of both parts go; the code part keeps exactly one.
        // A blank at the end of the HTML is one at the end of the formatted
        // code part.
        std::size_t trimmed = 0;
        while (p > start && p[-1] == ' ') {
            --p;
            ++trimmed;
        }
        *p++ = ' ';
        const std::size_t codeSize = n + inserted - trimmed + 1;
        while (bodySize > 0 && isBlank(body[bodySize - 1]))
            --bodySize;
        std::size_t remarkSize = 0;
        if (hasRemark) {
            // An apostrophe with nothing after it loses the blank it was given.
            remarkSize = bodySize == 0 ? 1 : 1 + (blankAfterApostrophe ? 1 : 0) + bodySize;
            blank = blankAfterApostrophe && remarkSize > 1;
        }
        const std::size_t column = settings.remarkColumn > 0 ? settings.remarkColumn : 0;
        if (remarkSize > 2 && codeSize > 1) {
            const std::size_t used = settings.alignRight ? codeSize + remarkSize : codeSize;
            if (used < column) {
                PutBlanks(p, column - used);
                p += column - used;
            }
        }
    }
    // As EndLine: the blank that ends the code part, the fill, the remark.
    *p++ = ' ';
    char *const codeEnd = p;
    const auto codeSize = static_cast<std::size_t>(codeEnd - start);
    const std::size_t leastRemark =
        hasRemark ? kRemarkOpening.size() + 1 + (blank ? 1 : 0) + bodySize + kRemarkClosing.size()
                  : 0;
    const std::size_t fill = PutFill(codeEnd, codeSize, leastRemark);
    p += fill;
    if (hasRemark) {
        char *const remark = p;
        std::memcpy(p, kRemarkOpening.data(), kRemarkOpening.size());
        p += kRemarkOpening.size();
        *p++ = '\'';
        if (blank)
            *p++ = ' ';
        char *const from = p;
        p = PutListingText(p, body, bodySize);
        if constexpr (Tabs)
            BlankTabs(from, p);
        std::memcpy(p, kRemarkClosing.data(), kRemarkClosing.size());
        p = SettleRemark(codeEnd, fill, leastRemark, remark, p + kRemarkClosing.size());
    }
    return p;
}

} // namespace

std::string_view FormatAndMarkupLineInto(ByteBuffer &out, ByteBuffer &scratch,
                                         std::string_view line, const FormatSettings &settings,
                                         const KeywordList &keywords) {
    const std::size_t column =
        settings.remarksFixed && settings.remarkColumn > 0 ? settings.remarkColumn : 0;
    // Room for the worst case: every byte of the code part an operator set
    // off by blanks, every byte of the remark an entity.
    ByteWriter writer(out, RoomFor(3 * line.size()) + column + kRemarkOpening.size() +
                               kRemarkClosing.size() + kFillWidth + 16);
    char *const start = writer.Cursor();
    const char *const s = line.data();
    const std::size_t n = line.size();
    char *p;
    if (settings.tabToSpace)
        p = settings.spaceAround ? FormatMarkLine<true, true>(start, s, n, settings, keywords)
                                 : FormatMarkLine<true, false>(start, s, n, settings, keywords);
    else
        p = settings.spaceAround ? FormatMarkLine<false, true>(start, s, n, settings, keywords)
                                 : FormatMarkLine<false, false>(start, s, n, settings, keywords);
    if (!p) {
        // Nothing was committed: the two passes write at the same place.
        scratch.Clear();
        return MarkupLineInto(out, FormatLineInto(scratch, line, settings), keywords);
    }
    writer.Advance(p);
    const std::size_t begin = static_cast<std::size_t>(start - out.bytes.data());
    writer.Commit();
    return out.View().substr(begin);
}

void MarkupLineTo(ByteBuffer &scratch, std::string_view line, const KeywordList &keywords,
                  PieceSink &sink, std::size_t slice) {
    scratch.Clear();
    LineMarking marking(scratch, keywords, &sink, slice);
    marking.Feed(line, true);
    marking.Finish();
}

std::string MarkupLine(std::string_view line, const KeywordList &keywords) {
    ByteBuffer buffer;
    return std::string(MarkupLineInto(buffer, line, keywords));
}

} // namespace quillon
